#include "ConfigFile/VConfigFile.h"

#include "DocumentError.h"

namespace
{

// Empty type and role are the defaults of the format and are left out.
void AddIdFields(VJson& json, const VResourceDesc& id, bool bTypeRequired)
{
    json["key"] = id.mKey;
    if (bTypeRequired || !id.mType.empty())
        json["type"] = id.mType;
    if (!id.mRole.empty())
        json["role"] = id.mRole;
}

VJson ResourceJson(const VResourceDesc& resource)
{
    VJson json = VJson::object();
    AddIdFields(json, resource, true);
    return json;
}

VJson ResourcesJson(const std::vector<VResourceDesc>& resources)
{
    VJson json = VJson::array();
    for (const VResourceDesc& resource : resources)
        json.push_back(ResourceJson(resource));
    return json;
}

VJson LinksJson(const std::vector<VLinkDesc>& links)
{
    VJson json = VJson::array();
    for (const VLinkDesc& link : links)
        json.push_back({{"source", link.mSource.mKey}, {"target", link.mTarget.mKey}});
    return json;
}

VJson ComParamsJson(const std::vector<VComParam>& comParams)
{
    VJson json = VJson::object();
    for (const VComParam& comParam : comParams)
        json[comParam.mName] = comParam.mValue;
    return json;
}

// What ECUs and groups begin with: their id, channel and transmitters.
VJson NodeJson(const VResourceDesc& id, const VResourceDesc& channel,
               const std::vector<VResourceDesc>& transmitters)
{
    VJson json = VJson::object();
    AddIdFields(json, id, false);
    json["channel"] = ResourceJson(channel);
    json["transmitters"] = ResourcesJson(transmitters);
    return json;
}

VJson EcuJson(const VEcuDesc& ecu)
{
    VJson json = NodeJson(ecu.mId, ecu.mDiagChannelPhys, ecu.mTransmitters);
    json["receivers"] = ResourcesJson(ecu.mReceivers);
    json["links"] = LinksJson(ecu.mLinks);
    json["comParams"] = ComParamsJson(ecu.mComParams);
    return json;
}

VJson FuncGroupJson(const VFuncGroupDesc& group)
{
    VJson json = NodeJson(group.mId, group.mDiagChannelFunc, group.mTransmitters);
    json["links"] = LinksJson(group.mLinks);
    VJson members = VJson::array();
    for (const VResourceDesc& member : group.mEcus)
        members.push_back(member.mKey);
    json["ecus"] = members;
    json["comParams"] = ComParamsJson(group.mComParams);
    return json;
}

} // namespace

std::string WriteConfigJson(const VSubnetComParamConfigColl& config)
{
    VJson busSystem = ResourceJson(config.mBusSystem);
    busSystem["comParams"] = ComParamsJson(config.mBusSystemComParams);
    VJson ecus = VJson::array();
    for (const VEcuDesc& ecu : config.mEcus)
        ecus.push_back(EcuJson(ecu));
    VJson groups = VJson::array();
    for (const VFuncGroupDesc& group : config.mFuncGroups)
        groups.push_back(FuncGroupJson(group));
    const VJson document = {{"busSystem", busSystem}, {"ecus", ecus}, {"funcGroups", groups}};
    try
    {
        return document.dump(2) + "\n";
    }
    catch (const VJson::type_error&)
    {
        // The readers take UTF-8 only; a configuration made in code may hold other bytes.
        throw VConfigFileError("the configuration cannot be written as JSON: a name or value is "
                               "not valid UTF-8");
    }
}
