/*
 * Merges the settings of a node's layers into one value for each parameter, with definitions told
 * apart by the identity of their XML element. Choose walks the layers and records the definitions
 * met and, for each, the nearest setting that is not excluded; Resolve and SetBy filter that
 * record by scope and copy the values out. References and defaults are read once and kept in
 * mutable maps, so even the const methods change shared state. Steps and copies are charged to the
 * database along the way.
 */
#include "VParamResolver.h"

#include <unordered_set>

namespace
{

const char kLookedAt[] = "parameter settings looked at";

// True where both sides agree: a bus definition passes for eBusSystem alone and any other for
// eNode alone, so a definition falls in exactly one scope.
bool InScope(const VComParamDef& def, EParamScope scope)
{
    return def.mbBus == (scope == EParamScope::eBusSystem);
}

} // namespace

VParamResolver::VParamResolver(const VOdxDatabase& database, std::string protocolName,
                               std::string stackName, const std::vector<VOdxElement>& subsets)
    : mDatabase(database), mReader(database), mProtocolName(std::move(protocolName)),
      mStackName(std::move(stackName))
{
    for (const VOdxElement& subset : subsets)
    {
        for (const VOdxElement& comParam : subset.Items("COMPARAMS", "COMPARAM"))
            mSubsetDefs.push_back(mReader.Definition(comParam));
        for (const VOdxElement& comParam : subset.Items("COMPLEX-COMPARAMS", "COMPLEX-COMPARAM"))
            mSubsetDefs.push_back(mReader.Definition(comParam));
    }
    for (const VComParamDef& def : mSubsetDefs)
        mSubsetIdentities.insert(def.mElement.Identity());
}

// A reference that names neither a protocol nor a stack counts; one that names both must match
// both.
bool VParamResolver::Counts(const VOdxElement& reference) const
{
    const std::optional<VOdxElement> protocol = reference.OptionalChild("PROTOCOL-SNREF");
    if (protocol && protocol->Attribute("SHORT-NAME") != mProtocolName)
        return false;
    const std::optional<VOdxElement> stack = reference.OptionalChild("PROT-STACK-SNREF");
    return !stack || stack->Attribute("SHORT-NAME") == mStackName;
}

// The result stays valid while mRead grows, since an unordered_map keeps its elements in place
// when it rehashes. Choose relies on this, as it keeps pointers to the entries and their
// definitions.
const VParamResolver::VRead& VParamResolver::Read(const VOdxElement& reference) const
{
    const auto known = mRead.find(reference.Identity());
    if (known != mRead.end())
        return known->second;
    // mDef and mValue stay empty for a reference that does not count, so callers look at mbCounts
    // before they use either.
    VRead read{Counts(reference), std::nullopt, std::nullopt};
    if (read.mbCounts)
    {
        read.mDef = mReader.DefinitionOf(reference);
        read.mValue = mReader.ValueOf(*read.mDef, reference);
    }
    return mRead.emplace(reference.Identity(), std::move(read)).first->second;
}

// A definition without a default is remembered too, as an empty optional, so it is not read again.
const std::optional<VParamValue>& VParamResolver::DefaultOf(const VComParamDef& def) const
{
    const auto known = mDefaults.find(def.mElement.Identity());
    if (known != mDefaults.end())
        return known->second;
    return mDefaults.emplace(def.mElement.Identity(), mReader.DefaultOf(def)).first->second;
}

// What stays of a value that an ECU or group is given: the configuration's parameter, or the
// whole value where it is kept.
void VParamResolver::ChargeCopy(const VParamValue& value, const VOdxElement& place,
                                bool bWhole) const
{
    std::size_t cost = sizeof(VComParam) + value.mName.size() + value.mText.size();
    if (bWhole)
        for (const std::vector<VComParam>& entry : value.mEntries)
        {
            cost += sizeof(entry);
            for (const VComParam& member : entry)
                cost += sizeof(VComParam) + member.mName.size() + member.mValue.size();
        }
    mDatabase.Charge(cost, "parameter values copied to ECUs and groups", place);
}

// With a parameter set in layers 0, 1 and 2 but excluded by layer 0, all three settings are
// recorded and mNearest gets index 1: layer 0 is passed over, and layer 2 finds the entry taken.
VParamResolver::VChoice VParamResolver::Choose(const std::vector<VParamLayer>& nearestFirst) const
{
    VChoice choice{{}, {}, {}};
    for (const VComParamDef& def : mSubsetDefs)
        choice.mDefs.push_back(&def);
    // front() needs an element, so nothing is charged where the subsets define no parameters.
    if (!mSubsetDefs.empty())
        mDatabase.ChargeSteps(mSubsetDefs.size(), kLookedAt, mSubsetDefs.front().mElement);
    std::unordered_set<std::size_t> others;
    const VExcludedNames kNone;
    for (const VParamLayer& layer : nearestFirst)
        for (const VOdxElement& reference : layer.mReferences)
        {
            std::size_t steps = 1;
            const VRead& read = Read(reference);
            if (read.mbCounts)
            {
                const VComParamDef& def = *read.mDef;
                const std::size_t identity = def.mElement.Identity();
                // A definition from outside the subsets is added at its first setting, even an
                // excluded one, so that Resolve can still fall back on its default.
                if (mSubsetIdentities.count(identity) == 0 && others.insert(identity).second)
                    choice.mDefs.push_back(&def);
                const VExcludedNames* pExcluded =
                    layer.mpExcluded ? layer.mpExcluded.get() : &kNone;
                // mNearest holds positions in mSettings, not pointers, because the vector may move
                // its elements as it grows.
                choice.mSettings.push_back(VSetting{&read, reference, pExcluded});
                // A nearer layer's setting stands, so the names it excludes need no look.
                if (choice.mNearest.count(identity) == 0 && !pExcluded->Excludes(def.mName, steps))
                    choice.mNearest.emplace(identity, choice.mSettings.size() - 1);
            }
            mDatabase.ChargeSteps(steps, kLookedAt, reference);
        }
    return choice;
}

std::vector<VParamValue> VParamResolver::Resolve(const std::vector<VParamLayer>& nearestFirst,
                                                 EParamScope scope) const
{
    const VChoice choice = Choose(nearestFirst);
    std::vector<VParamValue> values;
    for (const VComParamDef* pDef : choice.mDefs)
    {
        const VComParamDef& def = *pDef;
        if (!InScope(def, scope))
            continue;
        const auto nearest = choice.mNearest.find(def.mElement.Identity());
        if (nearest != choice.mNearest.end())
        {
            const VSetting& setting = choice.mSettings[nearest->second];
            // Charged before the copy is made, as is the default below.
            ChargeCopy(*setting.mpRead->mValue, setting.mReference, false);
            values.push_back(*setting.mpRead->mValue);
            continue;
        }
        const std::optional<VParamValue>& fallback = DefaultOf(def);
        if (!fallback)
            continue;
        ChargeCopy(*fallback, def.mElement, false);
        values.push_back(*fallback);
    }
    return values;
}

std::vector<VSetValue> VParamResolver::SetBy(const std::vector<VParamLayer>& nearestFirst,
                                             EParamScope scope) const
{
    const VChoice choice = Choose(nearestFirst);
    std::vector<VSetValue> values;
    for (const VComParamDef* pDef : choice.mDefs)
    {
        const auto nearest = choice.mNearest.find(pDef->mElement.Identity());
        if (!InScope(*pDef, scope) || nearest == choice.mNearest.end())
            continue;
        const VSetting& setting = choice.mSettings[nearest->second];
        ChargeCopy(*setting.mpRead->mValue, setting.mReference, true);
        values.push_back(VSetValue{*setting.mpRead->mValue, setting.mReference});
    }
    return values;
}

// Keeps the order of the visits, which Choose takes as nearest first without sorting.
std::vector<VParamLayer> ParamLayers(const VLayerGraph& graph,
                                     const std::vector<VLayerVisit>& visits)
{
    std::vector<VParamLayer> layers;
    for (const VLayerVisit& visit : visits)
        layers.push_back(VParamLayer{graph.ComParamRefsOf(visit.mLayer), visit.mpExcluded});
    return layers;
}
