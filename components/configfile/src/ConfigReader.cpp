#include "ConfigReader.h"

#include "JsonNode.h"
#include "VLinkResolver.h"

namespace
{

// A resource that is built (bus system, channel, transmitter, receiver) must say its type, since
// the builders choose by it and quietly make nothing of a type they do not know.
VResourceDesc ReadResourceId(const VJsonNode& node)
{
    return VResourceDesc{node.Field("key", EJsonKind::eKey).Text(),
                         node.Field("type", EJsonKind::eString).Text(), node.OptionalText("role")};
}

// ECUs and functional groups are named by their key; type and role are theirs to add.
VResourceDesc ReadNodeId(const VJsonNode& node)
{
    return VResourceDesc{node.Field("key", EJsonKind::eKey).Text(), node.OptionalText("type"),
                         node.OptionalText("role")};
}

VResourceDesc ReadResource(const VJsonNode& node)
{
    node.AllowOnly({"key", "type", "role"});
    return ReadResourceId(node);
}

std::vector<VResourceDesc> ReadResources(const VJsonNode& node, const char* field)
{
    std::vector<VResourceDesc> resources;
    for (const VJsonNode& element : node.OptionalElements(field, EJsonKind::eObject))
        resources.push_back(ReadResource(element));
    return resources;
}

std::vector<VComParam> ReadComParams(const VJsonNode& node)
{
    std::vector<VComParam> comParams;
    const std::optional<VJsonNode> object = node.OptionalField("comParams", EJsonKind::eObject);
    if (!object)
        return comParams;
    for (const auto& [name, value] : object->Members(EJsonKind::eString))
        comParams.push_back(VComParam{name, value.Text()});
    return comParams;
}

VEcuDesc ReadEcu(const VJsonNode& node)
{
    node.AllowOnly(
        {"key", "type", "role", "channel", "transmitters", "receivers", "links", "comParams"});
    VEcuDesc ecu;
    ecu.mId = ReadNodeId(node);
    ecu.mDiagChannelPhys = ReadResource(node.Field("channel", EJsonKind::eObject));
    ecu.mTransmitters = ReadResources(node, "transmitters");
    ecu.mReceivers = ReadResources(node, "receivers");
    ecu.mComParams = ReadComParams(node);
    return ecu;
}

VFuncGroupDesc ReadFuncGroup(const VJsonNode& node)
{
    node.AllowOnly(
        {"key", "type", "role", "channel", "transmitters", "links", "ecus", "comParams"});
    VFuncGroupDesc group;
    group.mId = ReadNodeId(node);
    group.mDiagChannelFunc = ReadResource(node.Field("channel", EJsonKind::eObject));
    group.mTransmitters = ReadResources(node, "transmitters");
    group.mComParams = ReadComParams(node);
    return group;
}

} // namespace

VSubnetComParamConfigColl ReadConfig(const VJson& document)
{
    const VJsonNode root = VJsonNode::Root(document);
    root.AllowOnly({"busSystem", "ecus", "funcGroups"});
    VSubnetComParamConfigColl config;
    const VJsonNode busSystem = root.Field("busSystem", EJsonKind::eObject);
    busSystem.AllowOnly({"key", "type", "role", "comParams"});
    config.mBusSystem = ReadResourceId(busSystem);
    config.mBusSystemComParams = ReadComParams(busSystem);

    const std::vector<VJsonNode> ecus = root.OptionalElements("ecus", EJsonKind::eObject);
    for (const VJsonNode& ecu : ecus)
        config.mEcus.push_back(ReadEcu(ecu));
    const std::vector<VJsonNode> groups = root.OptionalElements("funcGroups", EJsonKind::eObject);
    for (const VJsonNode& group : groups)
        config.mFuncGroups.push_back(ReadFuncGroup(group));

    // Links and members may name what the file describes further down, so they come last.
    const VLinkResolver resolver(config);
    for (std::size_t index = 0; index < ecus.size(); ++index)
        config.mEcus[index].mLinks =
            resolver.ReadLinks(ecus[index], ResourcesOf(config.mEcus[index]));
    for (std::size_t index = 0; index < groups.size(); ++index)
    {
        VFuncGroupDesc& group = config.mFuncGroups[index];
        group.mLinks = resolver.ReadLinks(groups[index], ResourcesOf(group));
        group.mEcus = resolver.ReadMembers(groups[index]);
    }
    return config;
}
