#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "VOdxDatabase.h"

// The names that the PARENT-REFs on the way to a layer do not inherit (NOT-INHERITED-*), kept as a
// chain, so that the layers of a long way share what its start excludes instead of copying it.
class VExcludedNames
{
public:
    // The names of one PARENT-REF's NOT-INHERITED-* lists, by the list's tag.
    using VNames = std::shared_ptr<const std::map<std::string, std::set<std::string>>>;

    VExcludedNames() = default;
    // The names are those of one PARENT-REF, shared by every way that passes it.
    VExcludedNames(VNames pNames, std::shared_ptr<const VExcludedNames> pOuter);

    // A name in a list of the tag (NOT-INHERITED-DOPS, ...): a DOP left out leaves a service of
    // its name in.
    bool Excludes(const char* list, const std::string& name, std::size_t& iopSteps) const;

    // A name in any of the lists: ODX has no list of its own for communication parameters.
    // Adds the links of the chain it looked at to the steps, since a long way makes it a walk.
    bool Excludes(const std::string& name, std::size_t& iopSteps) const;
    // Appends the chain's lists of names, nearest first: two ways that pass the same lists
    // exclude the same names. Adds the links it looked at to the steps.
    void AppendNameLists(std::vector<const void*>& iopLists, std::size_t& iopSteps) const;

private:
    VNames mpNames; // null: none
    std::shared_ptr<const VExcludedNames> mpOuter;
};

using VExcludedPtr = std::shared_ptr<const VExcludedNames>;

// A diagnostic layer reached through PARENT-REFs, with the names excluded on the way to it.
struct VLayerVisit
{
    VOdxElement mLayer;
    VExcludedPtr mpExcluded; // never null
    // Reached through a PROTOCOL: one of that protocol's own parents, not a protocol of the layer.
    bool mbThroughProtocol;
};

// The layers and what they inherit from. Each layer's PARENT-REFs are resolved once, however many
// ECUs share it. Throws VOdxError.
class VLayerGraph
{
public:
    explicit VLayerGraph(const VOdxDatabase& database);
    VLayerGraph(const VLayerGraph&) = delete;
    VLayerGraph& operator=(const VLayerGraph&) = delete;

    // The layer and every layer it inherits from, nearest first: by kind (ECU variant, base
    // variant, functional group, protocol, shared data), within a kind in the order the
    // PARENT-REFs are met. A layer reached on several ways counts once, where it is first met,
    // with the names excluded on that way. A PARENT-REF that leads back to a layer on its own way
    // is a reference cycle.
    std::vector<VLayerVisit> Ancestry(const VOdxElement& layer) const;
    // Refuses a reference cycle among the layers and what they inherit from, whether an ECU
    // reaches it or not. A PARENT-REF that resolves to no layer is left to the reading of a layer
    // that an ECU reaches, which refuses it there.
    void CheckAcyclic(const std::vector<VOdxElement>& layers) const;
    // The layer's COMPARAM-REFs, found among its children once however many ECUs inherit them.
    const std::vector<VOdxElement>& ComParamRefsOf(const VOdxElement& layer) const;

private:
    struct VParent
    {
        VOdxElement mLayer;
        VOdxElement mRef;
        VExcludedNames::VNames mpNotInherited; // null: none
    };
    class VWalk;
    // Whether the layer is a protocol, then each parent's layer and names not inherited: layers
    // of the same key have the same ancestors.
    using VParentsKey = std::vector<std::uintptr_t>;
    struct VAbove
    {
        std::vector<VLayerVisit> mVisits;
        std::vector<int> mNearness; // of each visit's layer
    };

    void ChargeVisit(const VOdxElement& layer) const;
    std::vector<VLayerVisit> Joined(const VOdxElement& layer, const VAbove& above) const;

    const std::vector<VParent>& ParentsOf(const VOdxElement& layer) const;
    VOdxElement Resolved(const VOdxElement& parentRef) const;
    // The layers that the PARENT-REFs name, each with its reference, leaving out those that
    // resolve to none.
    std::vector<std::pair<VOdxElement, VOdxElement>>
    ResolvedParentsOf(const VOdxElement& layer) const;

    const VOdxDatabase& mDatabase;
    // The way of every layer starts with no names excluded.
    const VExcludedPtr mpNoneExcluded;
    mutable std::unordered_map<std::size_t, std::vector<VParent>> mParents;
    // The layers above a layer, nearest first, walked once for all the layers of the key.
    mutable std::map<VParentsKey, VAbove> mAbove;
    mutable std::unordered_map<std::size_t, std::vector<VOdxElement>> mComParamRefs;
};

// The visits without the protocols not chosen for the layer and what only they inherit, with the
// chosen protocol's ancestry where the layer does not reach it, in the order of nearness.
std::vector<VLayerVisit> OnProtocol(const std::vector<VLayerVisit>& visits,
                                    const std::vector<VLayerVisit>& protocolAncestry);

// The layer's protocols, each once, in the order met: not those a protocol inherits from.
std::vector<VOdxElement> ProtocolsOf(const std::vector<VLayerVisit>& visits);

// The first visit of a layer of that tag, or null.
const VLayerVisit* FirstOfKind(const std::vector<VLayerVisit>& visits, const char* tag);
