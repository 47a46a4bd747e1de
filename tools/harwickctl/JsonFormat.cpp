#include "JsonFormat.h"

#include <iomanip>

#include <nlohmann/json.hpp>

namespace
{

using VJson = nlohmann::ordered_json;

// Parameters keep the order they were given in.
VJson ParamsJson(const std::vector<VComParam>& params)
{
    VJson json = VJson::object();
    for (const VComParam& param : params)
        json[param.mName] = param.mValue;
    return json;
}

VJson StringsJson(const std::vector<std::string>& texts)
{
    VJson json = VJson::array();
    for (const std::string& text : texts)
        json.push_back(text);
    return json;
}

VJson ResourceJson(const VResourceView& resource)
{
    VJson json = {{"kind", resource.mKind},
                  {"key", resource.mKey},
                  {"type", resource.mType},
                  {"role", resource.mRole},
                  {"made", resource.mbMade}};
    if (!resource.mbMade)
        return json;
    if (!resource.mModule.empty())
        json["module"] = resource.mModule;
    VJson links = VJson::array();
    for (const VLinkView& link : resource.mLinks)
        links.push_back({{"kind", link.mKind}, {"key", link.mKey}});
    json["links"] = links;
    if (resource.mKind == "channel")
        json["comParams"] = ParamsJson(resource.mComParams);
    return json;
}

VJson ResourcesJson(const std::vector<VResourceView>& resources)
{
    VJson json = VJson::array();
    for (const VResourceView& resource : resources)
        json.push_back(ResourceJson(resource));
    return json;
}

VJson BusSystemJson(const VBusSystemView& busSystem)
{
    return {{"key", busSystem.mKey},
            {"type", busSystem.mType},
            {"role", busSystem.mRole},
            {"module", busSystem.mModule},
            {"started", busSystem.mbStarted},
            {"initialization", ParamsJson(busSystem.mInitialization)},
            {"comParams", ParamsJson(busSystem.mComParams)}};
}

VJson ReleaseJson(const VReleaseReport& release)
{
    return {{"busSystemProxies", release.mBusSystemProxies},
            {"transmitters", release.mTransmitters},
            {"receivers", release.mReceivers},
            {"channels", release.mChannels},
            {"leftBehind", StringsJson(release.mLeftBehind)},
            {"summary", DescribeRelease(release)}};
}

} // namespace

void PrintJson(const VNetworkView& view, const VReleaseReport& release, std::ostream& out)
{
    VJson ecus = VJson::array();
    for (const VEcuView& ecu : view.mEcus)
        ecus.push_back({{"name", ecu.mName},
                        {"channel", ResourceJson(ecu.mChannel)},
                        {"transmitters", ResourcesJson(ecu.mTransmitters)},
                        {"receivers", ResourcesJson(ecu.mReceivers)},
                        {"groups", StringsJson(ecu.mGroups)}});
    VJson groups = VJson::array();
    for (const VFuncGroupView& group : view.mFuncGroups)
        groups.push_back({{"name", group.mName},
                          {"channel", ResourceJson(group.mChannel)},
                          {"transmitters", ResourcesJson(group.mTransmitters)},
                          {"members", StringsJson(group.mMembers)}});
    const VJson document = {{"busSystem", BusSystemJson(view.mBusSystem)},
                            {"ecus", ecus},
                            {"funcGroups", groups},
                            {"release", ReleaseJson(release)}};
    // Streamed rather than dumped into one string first: the document is large for a large network.
    out << std::setw(2) << document << '\n';
}
