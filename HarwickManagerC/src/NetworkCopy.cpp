/*
 * Turns the view of a network into the structs behind the C handles, copying its strings and
 * resources so that reading them needs no session. MakeNetworkCopy fills the ECUs first, indexes
 * them by name, then resolves each group's member names to pointers into that same ECU vector. The
 * finished network also owns the session.
 */
#include "NetworkCopy.h"

#include <string>
#include <unordered_map>

namespace
{

std::vector<harwick_resource> CopyResources(const std::vector<VResourceView>& views)
{
    std::vector<harwick_resource> resources;
    for (const VResourceView& view : views)
        resources.push_back(harwick_resource{view});
    return resources;
}

harwick_resource CopyBusSystem(const VBusSystemView& busSystem)
{
    VResourceView view;
    view.mKind = "bus system";
    // An empty key counts as not made, so harwick_resource_is_made then gives 0 for the bus
    // system.
    view.mbMade = !busSystem.mKey.empty();
    view.mKey = busSystem.mKey;
    view.mType = busSystem.mType;
    view.mRole = busSystem.mRole;
    view.mModule = busSystem.mModule;
    view.mComParams = busSystem.mComParams;
    return harwick_resource{view};
}

// The first ECU of each name, so that joining every ECU to a group stays linear.
std::unordered_map<std::string, const harwick_ecu*> EcusByName(const std::vector<harwick_ecu>& ecus)
{
    std::unordered_map<std::string, const harwick_ecu*> byName;
    for (const harwick_ecu& ecu : ecus)
        byName.emplace(ecu.mName, &ecu);
    return byName;
}

// The group's members are the network's own ECU handles, so each name is found.
std::vector<const harwick_ecu*>
FindMembers(const std::vector<VText>& names,
            const std::unordered_map<std::string, const harwick_ecu*>& ecusByName)
{
    std::vector<const harwick_ecu*> members;
    for (const VText& name : names)
    {
        const auto found = ecusByName.find(name.str());
        // A name without an ECU is skipped, so no null pointer enters the list.
        if (found != ecusByName.end())
            members.push_back(found->second);
    }
    return members;
}

} // namespace

std::unique_ptr<harwick_network> MakeNetworkCopy(std::unique_ptr<INetworkSession> pSession,
                                                 const VNetworkView& view)
{
    auto pNetwork = std::make_unique<harwick_network>();
    pNetwork->mBusSystem = CopyBusSystem(view.mBusSystem);
    for (const VEcuView& ecu : view.mEcus)
        pNetwork->mEcus.push_back(harwick_ecu{ecu.mName, harwick_resource{ecu.mChannel},
                                              CopyResources(ecu.mTransmitters),
                                              CopyResources(ecu.mReceivers)});
    // The addresses are taken only after the last push_back: a vector that grows may move its
    // elements, and the members would then point to freed memory.
    const auto ecusByName = EcusByName(pNetwork->mEcus);
    for (const VFuncGroupView& group : view.mFuncGroups)
        pNetwork->mFuncGroups.push_back(harwick_func_group{
            group.mName, harwick_resource{group.mChannel}, CopyResources(group.mTransmitters),
            FindMembers(group.mMembers, ecusByName)});
    pNetwork->mpSession = std::move(pSession);
    return pNetwork;
}
