#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ComParamValue.h"
#include "LayerAncestry.h"

// The references of one layer that may set parameters (COMPARAM-REFs of a diagnostic layer,
// LINK-COMPARAM-REFs of a link), with the names that do not reach the node through it.
struct VParamLayer
{
    std::vector<VOdxElement> mReferences;
    VExcludedPtr mpExcluded; // null: none
};

enum class EParamScope
{
    eBusSystem, // PARAM-CLASS BUSTYPE
    eNode       // every other class
};

// A value that a layer sets, with the reference that sets it.
struct VSetValue
{
    VParamValue mValue;
    VOdxElement mReference;
};

// Resolves the parameters of a node over the layers it inherits from: every parameter of the
// protocol stack's comparam subsets and every other one that a layer sets, each with the value of
// the nearest layer that sets it (and does not exclude it), else the subset's default; one with
// neither is left out. A reference bound to another protocol by its PROTOCOL-SNREF, or to another
// stack by its PROT-STACK-SNREF, is passed over. In the order of the subsets, then of the
// references. Throws VOdxError.
class VParamResolver
{
public:
    VParamResolver(const VOdxDatabase& database, std::string protocolName, std::string stackName,
                   const std::vector<VOdxElement>& subsets);

    std::vector<VParamValue> Resolve(const std::vector<VParamLayer>& nearestFirst,
                                     EParamScope scope) const;
    // Only what the layers set, without defaults.
    std::vector<VSetValue> SetBy(const std::vector<VParamLayer>& nearestFirst,
                                 EParamScope scope) const;

private:
    // A reference as read once, however many ECUs inherit it.
    struct VRead
    {
        bool mbCounts; // not bound to another protocol or stack
        std::optional<VComParamDef> mDef;
        std::optional<VParamValue> mValue; // read for every reference, so that none goes unchecked
    };
    struct VSetting
    {
        const VRead* mpRead;
        VOdxElement mReference;
        const VExcludedNames* mpExcluded;
    };
    struct VChoice
    {
        std::vector<const VComParamDef*> mDefs;
        std::vector<VSetting> mSettings;
        std::unordered_map<std::size_t, std::size_t> mNearest; // definition -> setting
    };

    VChoice Choose(const std::vector<VParamLayer>& nearestFirst) const;
    bool Counts(const VOdxElement& reference) const;
    const VRead& Read(const VOdxElement& reference) const;
    // Read once for all who fall back on it.
    const std::optional<VParamValue>& DefaultOf(const VComParamDef& def) const;
    void ChargeCopy(const VParamValue& value, const VOdxElement& place, bool bWhole) const;

    const VOdxDatabase& mDatabase;
    VComParamReader mReader;
    std::string mProtocolName;
    std::string mStackName;
    std::vector<VComParamDef> mSubsetDefs;
    std::unordered_set<std::size_t> mSubsetIdentities;
    mutable std::unordered_map<std::size_t, VRead> mRead; // by the reference
    mutable std::unordered_map<std::size_t, std::optional<VParamValue>> mDefaults; // by definition
};

// The layers of the visits, nearest first.
std::vector<VParamLayer> ParamLayers(const VLayerGraph& graph,
                                     const std::vector<VLayerVisit>& visits);
