#include "NetworkMapping.h"

#include <algorithm>
#include <map>
#include <optional>

#include "EcuPlans.h"
#include "LayerAncestry.h"
#include "NodeResources.h"
#include "VParamResolver.h"

namespace
{

std::vector<VComParam> ComParamsOf(const std::vector<VParamValue>& values)
{
    std::vector<VComParam> comParams;
    for (const VParamValue& value : values)
        comParams.push_back(VComParam{value.mName, value.mText});
    return comParams;
}

std::size_t CountUudtReceivers(const std::vector<VParamValue>& values)
{
    const auto table = std::find_if(values.begin(), values.end(),
                                    [](const VParamValue& value)
                                    { return value.mName == "CP_UniqueRespIdTable"; });
    if (table == values.end())
        return 0;
    std::size_t count = 0;
    for (const std::vector<VComParam>& entry : table->mEntries)
        for (const VComParam& member : entry)
            if (member.mName == "CP_CanRespUUDTId" && IsValidCanId(member.mValue))
                ++count;
    return count;
}

VParamLayer LinkLayer(const std::optional<VOdxElement>& link)
{
    if (!link)
        return VParamLayer{};
    return VParamLayer{link->Items("LINK-COMPARAM-REFS", "LINK-COMPARAM-REF"), {}};
}

std::vector<VParamLayer> WithLink(const std::optional<VOdxElement>& link,
                                  const std::vector<VLayerVisit>& visits)
{
    std::vector<VParamLayer> layers{LinkLayer(link)};
    const std::vector<VParamLayer> inherited = ParamLayers(visits);
    layers.insert(layers.end(), inherited.begin(), inherited.end());
    return layers;
}

// The parameters of functional addressing (CP_CanFuncReqId and its kin).
std::vector<VParamValue> FunctionalOnly(std::vector<VParamValue> values)
{
    values.erase(std::remove_if(values.begin(), values.end(),
                                [](const VParamValue& value)
                                { return value.mName.find("Func") == std::string::npos; }),
                 values.end());
    return values;
}

class VNetworkMapper
{
public:
    VNetworkMapper(const VOdxDatabase& database, const std::vector<std::string>& variants)
        : mDatabase(database), mPlans(PlanEcus(database, variants))
    {
    }

    VSubnetComParamConfigColl Map()
    {
        VSubnetComParamConfigColl config;
        for (const VEcuPlan& plan : mPlans)
        {
            Name(plan.mKey, plan.mLogicalLink ? *plan.mLogicalLink : plan.mBaseVariant);
            config.mEcus.push_back(MapEcu(plan));
        }
        for (std::size_t index = 0; index < mGroups.size(); ++index)
        {
            Name(mGroups[index].mLayer.ShortName(), mGroups[index].mLayer);
            config.mFuncGroups.push_back(MapGroup(index));
        }
        MapBusSystem(config);
        return config;
    }

private:
    struct VGroupPlan
    {
        VOdxElement mLayer;
        VProtocolStack mStack;
        std::vector<VResourceDesc> mMembers;
    };

    // Nodes are named by their keys and their resources after them, so no two may share one.
    void Name(const std::string& key, const VOdxElement& source)
    {
        const auto named = mNamed.emplace(key, source);
        if (named.second)
            return;
        const VOdxElement& first = named.first->second;
        source.Fail(source.Describe() + " gives a second ECU or functional group the name " +
                    Quoted(key) + ", after " + first.Describe() + " of " + first.Document().Name() +
                    "; expected each name once");
    }

    VOdxElement ProtocolOf(const VEcuPlan& plan, const std::vector<VLayerVisit>& visits) const
    {
        if (plan.mLogicalLink)
        {
            const std::optional<VOdxElement> protocolRef =
                plan.mLogicalLink->OptionalChild("PROTOCOL-REF");
            if (protocolRef)
                return mDatabase.Resolve(*protocolRef, {"PROTOCOL"});
        }
        const VLayerVisit* pProtocol = FirstOfKind(visits, "PROTOCOL");
        if (!pProtocol)
            visits.front().mLayer.Fail(visits.front().mLayer.Describe() +
                                       " inherits from no PROTOCOL; expected PARENT-REFs that "
                                       "reach one");
        return pProtocol->mLayer;
    }

    // A configuration has one bus system: one physical vehicle link, or without a
    // VEHICLE-INFO-SPEC one protocol.
    void CheckSameBus(const VEcuPlan& plan, const VOdxElement& protocol)
    {
        if (!mBusProtocol)
        {
            mBusProtocol = protocol;
            mBusLink = plan.mPhysicalLink;
            return;
        }
        if (plan.mPhysicalLink && !(*plan.mPhysicalLink == *mBusLink))
            plan.mLogicalLink->Fail("LOGICAL-LINK " + plan.mKey + " is on " +
                                    plan.mPhysicalLink->Describe() + ", the ECUs before it on " +
                                    mBusLink->Describe() +
                                    "; expected one PHYSICAL-VEHICLE-LINK for the network");
        if (!plan.mPhysicalLink && !(protocol == *mBusProtocol))
            plan.mBaseVariant.Fail(plan.mBaseVariant.Describe() + " is on " + protocol.Describe() +
                                   ", the ECUs before it on " + mBusProtocol->Describe() +
                                   "; expected one PROTOCOL for the network, or a "
                                   "VEHICLE-INFO-SPEC");
    }

    VEcuDesc MapEcu(const VEcuPlan& plan)
    {
        const std::vector<VLayerVisit> visits =
            Ancestry(mDatabase, plan.mVariant ? *plan.mVariant : plan.mBaseVariant);
        const VOdxElement protocol = ProtocolOf(plan, visits);
        CheckSameBus(plan, protocol);
        const VProtocolStack stack = StackOf(mDatabase, protocol);
        const VParamResolver resolver(mDatabase, stack.mProtocolName, stack.mSubsets);
        const std::vector<VParamValue> values =
            resolver.Resolve(WithLink(plan.mLogicalLink, visits), EParamScope::eNode);
        VEcuDesc ecu = EcuResources(plan.mKey, stack, CountUudtReceivers(values));
        ecu.mComParams = ComParamsOf(values);
        for (const VLayerVisit& visit : visits)
            if (visit.mLayer.Tag() == "FUNCTIONAL-GROUP")
                JoinGroup(visit.mLayer, stack, ecu.mId);
        return ecu;
    }

    void JoinGroup(const VOdxElement& layer, const VProtocolStack& stack, const VResourceDesc& ecu)
    {
        auto group =
            std::find_if(mGroups.begin(), mGroups.end(),
                         [&layer](const VGroupPlan& plan) { return plan.mLayer == layer; });
        if (group == mGroups.end())
            group = mGroups.insert(mGroups.end(), VGroupPlan{layer, stack, {}});
        const bool bMember =
            std::any_of(group->mMembers.begin(), group->mMembers.end(),
                        [&ecu](const VResourceDesc& member) { return member.mKey == ecu.mKey; });
        if (!bMember)
            group->mMembers.push_back(ecu);
    }

    VFuncGroupDesc MapGroup(std::size_t index) const
    {
        const VGroupPlan& plan = mGroups[index];
        VFuncGroupDesc group = FuncGroupResources(plan.mLayer.ShortName(), plan.mStack);
        group.mEcus = plan.mMembers;
        const VParamResolver resolver(mDatabase, plan.mStack.mProtocolName, plan.mStack.mSubsets);
        group.mComParams = ComParamsOf(FunctionalOnly(
            resolver.Resolve(ParamLayers(Ancestry(mDatabase, plan.mLayer)), EParamScope::eNode)));
        return group;
    }

    void MapBusSystem(VSubnetComParamConfigColl& config) const
    {
        const VProtocolStack stack = StackOf(mDatabase, *mBusProtocol);
        const VParamResolver resolver(mDatabase, stack.mProtocolName, stack.mSubsets);
        const std::vector<VParamValue> values = resolver.Resolve(
            WithLink(mBusLink, Ancestry(mDatabase, *mBusProtocol)), EParamScope::eBusSystem);
        config.mBusSystem =
            VResourceDesc{mBusLink ? mBusLink->ShortName() : stack.mProtocolName, "BusSystem", ""};
        config.mBusSystemComParams = ComParamsOf(values);
    }

    const VOdxDatabase& mDatabase;
    std::vector<VEcuPlan> mPlans;
    std::vector<VGroupPlan> mGroups;
    std::map<std::string, VOdxElement> mNamed;
    std::optional<VOdxElement> mBusProtocol;
    std::optional<VOdxElement> mBusLink;
};

} // namespace

VSubnetComParamConfigColl MapNetwork(const VOdxDatabase& database,
                                     const std::vector<std::string>& variants)
{
    return VNetworkMapper(database, variants).Map();
}
