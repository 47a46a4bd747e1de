/*
 * Builds the configuration of one network from the planned ECUs. Map takes the ECUs first, then
 * the functional groups, then the bus system, and needs that order: mapping an ECU collects the
 * groups, fixes the bus and records the bus-type values that are compared at the end. For each ECU
 * the ancestry of its layer leads to a protocol, protocol and link type to a stack with a
 * parameter resolver, and the resolver turns the references of link and layers into values. ECUs
 * that cannot share one bus make the mapping fail, while values passed over and choices among
 * protocols become notes.
 */
#include "NetworkMapping.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "DoIpAddresses.h"
#include "EcuPlans.h"
#include "Excerpt.h"
#include "LayerAncestry.h"
#include "NodeResources.h"
#include "VParamResolver.h"

namespace
{

// Keeps the flattened text alone. What needs the single entries of a complex value, as
// CountUudtReceivers does, has to read the VParamValues instead.
std::vector<VComParam> ComParamsOf(const std::vector<VParamValue>& values)
{
    std::vector<VComParam> comParams;
    for (const VParamValue& value : values)
        comParams.push_back(VComParam{value.mName, value.mText});
    return comParams;
}

// Counts the table's CP_CanRespUUDTId members that hold a valid CAN identifier: three entries, one
// of them with an identifier out of range, give 2. Without the table the result is 0. MapEcu hands
// the count to EcuResources.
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

// An estimate for Charge: the object plus the lengths of its strings, not their capacity.
std::size_t CostOf(const VResourceDesc& resource)
{
    return sizeof(VResourceDesc) + resource.mKey.size() + resource.mType.size() +
           resource.mRole.size();
}

// An ECU's resources grow with the entries of its response table, which many may inherit.
std::size_t ResourcesCostOf(const VEcuDesc& ecu)
{
    std::size_t cost = sizeof(VEcuDesc) + CostOf(ecu.mId) + CostOf(ecu.mDiagChannelPhys);
    for (const std::vector<VResourceDesc>* pList : {&ecu.mTransmitters, &ecu.mReceivers})
        for (const VResourceDesc& resource : *pList)
            cost += CostOf(resource);
    for (const VLinkDesc& link : ecu.mLinks)
        cost += CostOf(link.mSource) + CostOf(link.mTarget);
    return cost;
}

// No link gives an empty layer rather than none, so the first place in WithLink's list belongs to
// the link in both cases.
VParamLayer LinkLayer(const std::optional<VOdxElement>& link)
{
    if (!link)
        return VParamLayer{};
    return VParamLayer{link->Items("LINK-COMPARAM-REFS", "LINK-COMPARAM-REF"), nullptr};
}

// Puts the link's references ahead of those of the layers, whose order, nearest first, is kept.
std::vector<VParamLayer> WithLink(const VLayerGraph& graph, const std::optional<VOdxElement>& link,
                                  const std::vector<VLayerVisit>& visits)
{
    std::vector<VParamLayer> layers{LinkLayer(link)};
    const std::vector<VParamLayer> inherited = ParamLayers(graph, visits);
    layers.insert(layers.end(), inherited.begin(), inherited.end());
    return layers;
}

// The layers that are the ECU's own rather than its protocol's or shared.
std::vector<VLayerVisit> OwnLayers(const std::vector<VLayerVisit>& visits)
{
    std::vector<VLayerVisit> own;
    for (const VLayerVisit& visit : visits)
    {
        const std::string tag = visit.mLayer.Tag();
        if (tag == "ECU-VARIANT" || tag == "BASE-VARIANT" || tag == "FUNCTIONAL-GROUP")
            own.push_back(visit);
    }
    return own;
}

const char kTesterAddress[] = "CP_DoIPLogicalTesterAddress";

// The parameters of functional addressing (CP_CanFuncReqId and its kin); on DoIP also the timing
// that a functional request waits for its responses with.
std::vector<VParamValue> FunctionalOnly(std::vector<VParamValue> values, ETransport transport)
{
    // True for what is to be removed. "Func" is matched by case and anywhere in the name:
    // CP_CanFuncReqId stays on every transport, while CP_P2Max stays on DoIP and goes on the
    // others.
    const auto bOther = [transport](const VParamValue& value)
    {
        const bool bTiming = value.mName == "CP_P2Max" || value.mName == "CP_P2Star";
        return value.mName.find("Func") == std::string::npos &&
               !(bTiming && transport == ETransport::eDoIp);
    };
    values.erase(std::remove_if(values.begin(), values.end(), bOther), values.end());
    return values;
}

// Null means that the parameter is not set. The pointer leads into the given vector and must not
// outlive a change to it.
const VText* ValueNamed(const std::vector<VComParam>& comParams, const std::string& name)
{
    const auto found =
        std::find_if(comParams.begin(), comParams.end(),
                     [&name](const VComParam& comParam) { return comParam.mName == name; });
    return found == comParams.end() ? nullptr : &found->mValue;
}

// Bounded for use in messages: five layers give four names and then ", ...".
std::string NamesOf(const std::vector<VOdxElement>& layers)
{
    const std::size_t kShown = 4;
    std::string names;
    for (std::size_t index = 0; index < std::min(kShown, layers.size()); ++index)
        names += (index == 0 ? "" : ", ") + layers[index].ShortName();
    return names + (layers.size() > kShown ? ", ..." : "");
}

// A protocol stack and the resolver of its parameters, for one protocol on one physical link.
struct VStackEntry
{
    VProtocolStack mStack;
    VParamResolver mResolver;
};

// Holds the state of a single run. Map is to be called once: it moves the members out of the group
// plans, and a second run would find its own names already taken.
class VNetworkMapper
{
public:
    // Members are initialised in the order of their declaration, so mGraph must stay declared
    // before mPlans, whose initialiser uses it.
    VNetworkMapper(const VOdxDatabase& database, const std::vector<std::string>& variants,
                   VOdxNotes& notes)
        : mDatabase(database), mGraph(database), mNotes(notes),
          mPlans(PlanEcus(database, mGraph, variants))
    {
    }

    VSubnetComParamConfigColl Map()
    {
        VSubnetComParamConfigColl config;
        mNamed.reserve(mPlans.size());
        config.mEcus.reserve(mPlans.size());
        // mEcus gets one entry per plan, in the same order; AddTesterAddress pairs the two lists
        // by index.
        for (const VEcuPlan& plan : mPlans)
        {
            Name(plan.mKey, plan.mLogicalLink ? *plan.mLogicalLink : plan.mBaseVariant);
            config.mEcus.push_back(MapEcu(plan));
        }
        // Follows the ECUs because each of them may still add a group or a member. Groups and ECUs
        // share one table of names, so a group named like an ECU fails.
        for (std::size_t index = 0; index < mGroups.size(); ++index)
        {
            Name(mGroups[index].mLayer.ShortName(), mGroups[index].mLayer);
            config.mFuncGroups.push_back(MapGroup(index));
        }
        MapBusSystem(config);
        // Reaches the layers that no ECU led to; for the others the graph already holds the
        // resolved parents.
        mGraph.CheckAcyclic(mDatabase.AllLayers());
        return config;
    }

private:
    struct VGroupPlan
    {
        VOdxElement mLayer;
        // The stack of the first ECU that joined the group; later ones do not change it.
        const VStackEntry* mpStack;
        std::vector<VResourceDesc> mMembers;
    };

    // The bus-type values an ECU's own layers set, to be held against the bus system's.
    struct VOwnBusValues
    {
        std::string mEcuKey;
        std::vector<VSetValue> mValues;
    };

    // Nodes are named by their keys and their resources after them, so no two may share one.
    void Name(const std::string& key, const VOdxElement& source)
    {
        // emplace leaves an existing entry alone, so on a clash it yields the element that gave
        // the key first, for the message.
        const auto named = mNamed.emplace(key, source);
        if (named.second)
            return;
        const VOdxElement& first = named.first->second;
        source.Fail(source.Describe() + " gives a second ECU or functional group the name " +
                    Quoted(key) + ", after " + first.Describe() + " of " + first.Document().Name() +
                    "; expected each name once");
    }

    // A PROTOCOL-REF decides even if the layer does not inherit that protocol, as OnProtocol adds
    // the missing ancestry. Otherwise the first inherited protocol is taken, with a note if there
    // are several.
    VOdxElement ProtocolOf(const VEcuPlan& plan, const std::vector<VLayerVisit>& visits)
    {
        if (plan.mLogicalLink)
        {
            const std::optional<VOdxElement> protocolRef =
                plan.mLogicalLink->OptionalChild("PROTOCOL-REF");
            if (protocolRef)
                return mDatabase.Resolve(*protocolRef, {"PROTOCOL"});
        }
        // front() is valid because an ancestry holds at least the layer itself.
        const VOdxElement& layer = visits.front().mLayer;
        const std::vector<VOdxElement> protocols = ProtocolsOf(visits);
        if (protocols.empty())
            layer.Fail(layer.Describe() +
                       " inherits from no PROTOCOL; expected PARENT-REFs that reach one");
        if (protocols.size() > 1)
            mNotes.Add(layer, layer.Describe() + " inherits from " +
                                  std::to_string(protocols.size()) + " PROTOCOLs, " +
                                  NamesOf(protocols) + "; took the first, " +
                                  protocols.front().ShortName() +
                                  " (a LOGICAL-LINK's PROTOCOL-REF chooses another)");
        return protocols.front();
    }

    // A configuration has one bus system: the physical vehicle links of one name and type, or
    // without a VEHICLE-INFO-SPEC the protocols that run on it alike.
    void CheckSameBus(const VEcuPlan& plan, const VOdxElement& protocol, const VStackEntry& entry)
    {
        // The first ECU sets the bus for the whole run. The pointer to its stack stays good
        // because mStacks keeps its entries on the heap and none is removed.
        if (!mBusProtocol)
        {
            mBusProtocol = protocol;
            mBusLink = plan.mPhysicalLink;
            mpBusStack = &entry;
            return;
        }
        const VOdxElement& joining = plan.mPhysicalLink ? *plan.mPhysicalLink : protocol;
        const VOdxElement& bus = plan.mPhysicalLink ? *mBusLink : *mBusProtocol;
        // Where there are links, just the links are compared, so ECUs of different protocols on
        // the same link end here. A differing link or protocol is entered in mJoined and checked
        // once: ten ECUs on a second protocol cause one comparison.
        if (joining == bus || !mJoined.insert(joining.Identity()).second)
            return;
        if (plan.mPhysicalLink)
            JoinLink(plan);
        else
            JoinProtocol(plan, protocol, entry);
        CheckBusValues(plan, joining, bus,
                       entry.mResolver.Resolve(
                           WithLink(mGraph, plan.mPhysicalLink, ProtocolAncestry(protocol)),
                           EParamScope::eBusSystem));
    }

    // Each archive of a vehicle may bring its own VEHICLE-INFO-SPEC for the same bus.
    void JoinLink(const VEcuPlan& plan) const
    {
        const VOdxElement& link = *plan.mPhysicalLink;
        // A missing TYPE reads as an empty text, so two links without one match if their names do.
        if (link.ShortName() != mBusLink->ShortName() || LinkTypeOf(link) != LinkTypeOf(mBusLink))
            plan.mLogicalLink->Fail("LOGICAL-LINK " + plan.mKey + " is on " + link.Describe() +
                                    ", the ECUs before it on " + mBusLink->Describe() +
                                    "; expected one PHYSICAL-VEHICLE-LINK for the network");
    }

    // Archives made one per ECU give each its own protocol layer for the same bus: protocols of
    // other names share it when their stacks make the same resources.
    void JoinProtocol(const VEcuPlan& plan, const VOdxElement& protocol,
                      const VStackEntry& entry) const
    {
        const VProtocolStack& bus = mpBusStack->mStack;
        const VProtocolStack& own = entry.mStack;
        // For a served transport the enum value alone decides, and the PDU protocol types may
        // differ. eUnserved does not tell one protocol type from another, so there the types have
        // to agree as well.
        const bool bSameTransport =
            own.mTransport == bus.mTransport && (own.mTransport != ETransport::eUnserved ||
                                                 own.mPduProtocolType == bus.mPduProtocolType);
        if (!bSameTransport)
            plan.mBaseVariant.Fail(plan.mBaseVariant.Describe() + " is on " + protocol.Describe() +
                                   " of " + Quoted(own.mPduProtocolType) +
                                   ", the ECUs before it on " + mBusProtocol->Describe() + " of " +
                                   Quoted(bus.mPduProtocolType) +
                                   "; expected protocols of one transport for the network, or a "
                                   "VEHICLE-INFO-SPEC");
    }

    // One bus runs with one set of bus-type values.
    void CheckBusValues(const VEcuPlan& plan, const VOdxElement& joining, const VOdxElement& bus,
                        const std::vector<VParamValue>& values)
    {
        const std::vector<VParamValue> busValues = mpBusStack->mResolver.Resolve(
            WithLink(mGraph, mBusLink, ProtocolAncestry(*mBusProtocol)), EParamScope::eBusSystem);
        for (const VParamValue& value : values)
        {
            const auto other = std::find_if(busValues.begin(), busValues.end(),
                                            [&value](const VParamValue& busValue)
                                            { return busValue.mName == value.mName; });
            // A parameter that just one side has is no conflict. Values are compared as texts, not
            // as numbers.
            if (other == busValues.end() || other->mText == value.mText)
                continue;
            joining.Fail(joining.Describe() + " has " + value.mName + " " + Excerpt(value.mText) +
                         ", " + bus.Describe() + " of " + bus.Document().Name() +
                         ", whose bus system the ECUs before " + plan.mKey + " are on, has " +
                         Excerpt(other->mText) + "; expected one value for the bus system");
        }
    }

    static std::string LinkTypeOf(const std::optional<VOdxElement>& physicalLink)
    {
        return physicalLink ? physicalLink->OptionalAttribute("TYPE") : "";
    }

    const VStackEntry& StackFor(const VOdxElement& protocol, const std::string& linkType)
    {
        // The first use of a pair makes an empty slot, filled below; if StackOf throws, the slot
        // stays null and another call would try again. The link type belongs to the key because
        // StackOf is given it.
        std::unique_ptr<VStackEntry>& pEntry = mStacks[{protocol.Identity(), linkType}];
        if (!pEntry)
        {
            VProtocolStack stack = StackOf(mDatabase, protocol, linkType, mNotes);
            // Made before the stack is moved into the entry, since it reads the stack's names and
            // subsets.
            VParamResolver resolver(mDatabase, stack.mProtocolName, stack.mStackName,
                                    stack.mSubsets);
            pEntry = std::make_unique<VStackEntry>(VStackEntry{std::move(stack), resolver});
        }
        return *pEntry;
    }

    // The reference stays valid while further protocols are added, as unordered_map does not move
    // its values.
    const std::vector<VLayerVisit>& ProtocolAncestry(const VOdxElement& protocol)
    {
        const auto known = mProtocolAncestries.find(protocol.Identity());
        if (known != mProtocolAncestries.end())
            return known->second;
        return mProtocolAncestries.emplace(protocol.Identity(), mGraph.Ancestry(protocol))
            .first->second;
    }

    VEcuDesc MapEcu(const VEcuPlan& plan)
    {
        // The ancestry starts at the variant if one was chosen and reaches the base variant
        // through it; otherwise it starts at the base variant.
        const VOdxElement& layer = plan.mVariant ? *plan.mVariant : plan.mBaseVariant;
        const std::vector<VLayerVisit> visits = mGraph.Ancestry(layer);
        const VOdxElement protocol = ProtocolOf(plan, visits);
        const VStackEntry& entry = StackFor(protocol, LinkTypeOf(plan.mPhysicalLink));
        CheckSameBus(plan, protocol, entry);
        // OnProtocol leaves out the protocols not chosen, so that their parameters do not enter
        // the ECU's values.
        const std::vector<VParamValue> values = entry.mResolver.Resolve(
            WithLink(mGraph, plan.mLogicalLink, OnProtocol(visits, ProtocolAncestry(protocol))),
            EParamScope::eNode);
        VEcuDesc ecu = EcuResources(plan.mKey, entry.mStack, CountUudtReceivers(values));
        mDatabase.Charge(ResourcesCostOf(ecu), "resources of ECUs", layer);
        ecu.mComParams = ComParamsOf(values);
        // Has to follow the assignment above, which would overwrite the parameter added here.
        // Without a variant the two layer names are the same.
        if (entry.mStack.mTransport == ETransport::eDoIp)
            AddLogicalEcuAddress(ecu.mComParams, values,
                                 {layer.ShortName(), plan.mBaseVariant.ShortName()}, layer);
        // Asks the link and the ECU's own layers alone, so a bus value that comes from the
        // protocol or from shared data causes no note later.
        mOwnBusValues.push_back(VOwnBusValues{
            plan.mKey, entry.mResolver.SetBy(WithLink(mGraph, plan.mLogicalLink, OwnLayers(visits)),
                                             EParamScope::eBusSystem)});
        // Goes over the full visits rather than those narrowed by OnProtocol, so the groups an ECU
        // joins do not depend on the protocol chosen.
        for (const VLayerVisit& visit : visits)
            if (visit.mLayer.Tag() == "FUNCTIONAL-GROUP")
                JoinGroup(visit.mLayer, entry, ecu.mId);
        return ecu;
    }

    void JoinGroup(const VOdxElement& layer, const VStackEntry& stack, const VResourceDesc& ecu)
    {
        // The index offered is that of the plan about to be appended: 0 for the first group, 1 for
        // the second. For a known layer emplace returns the index stored before, and nothing is
        // appended.
        const auto known = mGroupIndexes.emplace(layer.Identity(), mGroups.size());
        if (known.second)
            mGroups.push_back(VGroupPlan{layer, &stack, {}});
        // An ECU meets each of its layers once and no two ECUs share a key, so a member is
        // never added twice. Many ECUs in many groups make many members: each counts.
        mDatabase.Charge(CostOf(ecu), "memberships of ECUs in functional groups", layer);
        mGroups[known.first->second].mMembers.push_back(ecu);
    }

    VFuncGroupDesc MapGroup(std::size_t index)
    {
        VGroupPlan& plan = mGroups[index];
        VFuncGroupDesc group = FuncGroupResources(plan.mLayer.ShortName(), plan.mpStack->mStack);
        group.mEcus = std::move(plan.mMembers);
        // Resolved from the group's own ancestry with no link in front, then cut down to
        // functional addressing for the transport of the group's stack.
        group.mComParams = ComParamsOf(FunctionalOnly(
            plan.mpStack->mResolver.Resolve(ParamLayers(mGraph, mGraph.Ancestry(plan.mLayer)),
                                            EParamScope::eNode),
            plan.mpStack->mStack.mTransport));
        return group;
    }

    void MapBusSystem(VSubnetComParamConfigColl& config)
    {
        // Needs mBusProtocol, which the first mapped ECU sets. That ECU asked for the same
        // protocol and link type, so the stack comes from mStacks and is not built again.
        const VStackEntry& entry = StackFor(*mBusProtocol, LinkTypeOf(mBusLink));
        const std::vector<VParamValue> values = entry.mResolver.Resolve(
            WithLink(mGraph, mBusLink, ProtocolAncestry(*mBusProtocol)), EParamScope::eBusSystem);
        // Set ahead of the calls below, which put this key into their notes.
        config.mBusSystem = VResourceDesc{
            mBusLink ? mBusLink->ShortName() : entry.mStack.mProtocolName, "BusSystem", ""};
        config.mBusSystemComParams = ComParamsOf(values);
        if (entry.mStack.mTransport == ETransport::eDoIp)
            AddTesterAddress(config, entry);
        NoteOwnBusValues(config);
    }

    // The connection to the DoIP entity activates routing with one tester address, the
    // protocol's; an ECU that asks for another is noted, since its requests would be refused.
    void AddTesterAddress(VSubnetComParamConfigColl& config, const VStackEntry& entry)
    {
        // Resolved in the scope of nodes, unlike the bus-type values above, and then added to the
        // bus system's parameters by hand.
        const std::vector<VParamValue> values = entry.mResolver.Resolve(
            WithLink(mGraph, mBusLink, ProtocolAncestry(*mBusProtocol)), EParamScope::eNode);
        const auto tester =
            std::find_if(values.begin(), values.end(),
                         [](const VParamValue& value) { return value.mName == kTesterAddress; });
        // If the protocol gives no address, nothing is added and no ECU is compared.
        if (tester == values.end())
            return;
        config.mBusSystemComParams.push_back(VComParam{kTesterAddress, tester->mText});
        for (std::size_t index = 0; index < config.mEcus.size(); ++index)
        {
            const VText* pOwn = ValueNamed(config.mEcus[index].mComParams, kTesterAddress);
            if (!pOwn || *pOwn == tester->mText)
                continue;
            const VEcuPlan& plan = mPlans[index];
            mNotes.Add(plan.mVariant ? *plan.mVariant : plan.mBaseVariant,
                       "ECU " + plan.mKey + " asks for the tester address " + Excerpt(*pOwn) +
                           ", its bus system " + config.mBusSystem.mKey +
                           " activates routing with " + Excerpt(tester->mText) +
                           "; requests to the ECU would be refused");
        }
    }

    // One bus runs with one set of bus-type values, so an ECU's own are not applied.
    void NoteOwnBusValues(const VSubnetComParamConfigColl& config)
    {
        // Built after AddTesterAddress, so on DoIP it holds the tester address too. emplace keeps
        // the first of equal names.
        std::map<std::string, std::string> bus;
        for (const VComParam& comParam : config.mBusSystemComParams)
            bus.emplace(comParam.mName, comParam.mValue);
        for (const VOwnBusValues& own : mOwnBusValues)
            for (const VSetValue& set : own.mValues)
            {
                // Noted both when the bus system lacks the parameter and when its text differs: an
                // ECU's 5 against the bus's 6 gives a note, 6 against 6 none.
                const auto found = bus.find(set.mValue.mName);
                if (found != bus.end() && found->second == set.mValue.mText)
                    continue;
                mNotes.Add(
                    set.mReference,
                    "ECU " + own.mEcuKey + " sets " + set.mValue.mName + " to " +
                        Excerpt(set.mValue.mText) + ", its bus system " + config.mBusSystem.mKey +
                        (found == bus.end() ? " has none" : " has " + Excerpt(found->second)) +
                        "; the bus system's value is taken, as all ECUs of a bus share "
                        "it");
            }
    }

    const VOdxDatabase& mDatabase;
    VLayerGraph mGraph;
    VOdxNotes& mNotes;
    std::vector<VEcuPlan> mPlans;
    // By the protocol's identity and the link's type. Each entry keeps its address, which
    // mpBusStack and the group plans hold on to.
    std::map<std::pair<std::size_t, std::string>, std::unique_ptr<VStackEntry>> mStacks;
    std::unordered_map<std::size_t, std::vector<VLayerVisit>> mProtocolAncestries;
    std::vector<VGroupPlan> mGroups;
    // From a group layer's identity to its place in mGroups; an index, because the vector may move
    // its elements as it grows.
    std::unordered_map<std::size_t, std::size_t> mGroupIndexes;
    std::vector<VOwnBusValues> mOwnBusValues;
    std::unordered_map<std::string, VOdxElement> mNamed;
    // Protocol, link and stack of the bus are set together by the first ECU; the link stays empty
    // if that ECU's plan has none.
    std::optional<VOdxElement> mBusProtocol;
    std::optional<VOdxElement> mBusLink;
    const VStackEntry* mpBusStack = nullptr;
    std::unordered_set<std::size_t> mJoined; // links and protocols held against the bus system
};

} // namespace

VSubnetComParamConfigColl MapNetwork(const VOdxDatabase& database,
                                     const std::vector<std::string>& variants, VOdxNotes& notes)
{
    // A new mapper for each call, so that no names, stacks or bus pass from one network to the
    // next.
    return VNetworkMapper(database, variants, notes).Map();
}
