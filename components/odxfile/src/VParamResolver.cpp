/*
 * Finds the value of each communication parameter for a node from the layers it inherits from. The
 * constructor reads the definitions of the subsets; Resolve and SetBy then both go through Choose,
 * which walks the layers nearest first, reads each reference through a cache and remembers the
 * first setting that applies to each definition. The two differ only at the end: Resolve falls
 * back on defaults, SetBy does not. The cache is filled from const methods.
 */
#include "VParamResolver.h"

#include <unordered_set>

namespace
{

bool InScope(const VComParamDef& def, EParamScope scope)
{
    // True when both sides agree: a bus definition in eBusSystem (true == true), or any other in
    // eNode (false == false).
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
    // Lets Choose tell a definition it has listed already from one that only a layer's reference
    // brings in.
    for (const VComParamDef& def : mSubsetDefs)
        mSubsetIdentities.insert(def.mElement.Identity());
}

bool VParamResolver::Counts(const VOdxElement& reference) const
{
    // A reference without this child is bound to no protocol and passes; the stack below is
    // treated the same way.
    const std::optional<VOdxElement> protocol = reference.OptionalChild("PROTOCOL-SNREF");
    if (protocol && protocol->Attribute("SHORT-NAME") != mProtocolName)
        return false;
    const std::optional<VOdxElement> stack = reference.OptionalChild("PROT-STACK-SNREF");
    return !stack || stack->Attribute("SHORT-NAME") == mStackName;
}

const VParamResolver::VRead& VParamResolver::Read(const VOdxElement& reference) const
{
    const auto known = mRead.find(reference.Identity());
    if (known != mRead.end())
    {
        // Each ECU gets a copy of the value, so each copy counts against the reading's bound.
        if (known->second.mValue)
            mDatabase.ChargeValue(known->second.mValue->mText.size(), reference);
        return known->second;
    }
    // A reference that does not count is cached as well, with neither definition nor value, so
    // callers must test mbCounts before they use either.
    VRead read{Counts(reference), std::nullopt, std::nullopt};
    if (read.mbCounts)
    {
        read.mDef = mReader.DefinitionOf(reference);
        read.mValue = mReader.ValueOf(*read.mDef, reference);
    }
    // An unordered_map leaves its elements in place when it grows, so the returned reference, and
    // the pointers that Choose keeps to it, stay valid while later references are added.
    return mRead.emplace(reference.Identity(), std::move(read)).first->second;
}

VParamResolver::VChoice VParamResolver::Choose(const std::vector<VParamLayer>& nearestFirst) const
{
    VChoice choice{{}, {}, {}};
    for (const VComParamDef& def : mSubsetDefs)
        choice.mDefs.push_back(&def);
    std::unordered_set<std::size_t> others;
    const VExcludedNames kNone;
    for (const VParamLayer& layer : nearestFirst)
        for (const VOdxElement& reference : layer.mReferences)
        {
            const VRead& read = Read(reference);
            if (!read.mbCounts)
                continue;
            const VComParamDef& def = *read.mDef;
            const std::size_t identity = def.mElement.Identity();
            // Listed once, at its first reference, and before the exclusion test below: a
            // parameter whose settings are all excluded is still in mDefs, so Resolve can give its
            // default.
            if (mSubsetIdentities.count(identity) == 0 && others.insert(identity).second)
                choice.mDefs.push_back(&def);
            const VExcludedNames* pExcluded = layer.mpExcluded ? layer.mpExcluded.get() : &kNone;
            choice.mSettings.push_back(VSetting{&read, reference, pExcluded});
            // emplace keeps the entry that is there, so the nearest layer wins: if settings 0 and
            // 3 are for one definition, the map holds 0. An excluded setting makes no entry and
            // leaves the place to a farther layer. The index is kept, not a pointer, because
            // mSettings may move as it grows.
            if (!pExcluded->Excludes(def.mName))
                choice.mNearest.emplace(identity, choice.mSettings.size() - 1);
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
            // The value is present, since Choose records only references that count and Read fills
            // in the value of those.
            values.push_back(*choice.mSettings[nearest->second].mpRead->mValue);
            continue;
        }
        std::optional<VParamValue> fallback = mReader.DefaultOf(def);
        if (fallback)
            values.push_back(std::move(*fallback));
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
        values.push_back(VSetValue{*setting.mpRead->mValue, setting.mReference});
    }
    return values;
}

std::vector<VParamLayer> ParamLayers(const std::vector<VLayerVisit>& visits)
{
    std::vector<VParamLayer> layers;
    // Keeps the order of the visits, on which Choose relies for the nearest layer to win.
    for (const VLayerVisit& visit : visits)
        layers.push_back(
            VParamLayer{visit.mLayer.Items("COMPARAM-REFS", "COMPARAM-REF"), visit.mpExcluded});
    return layers;
}
