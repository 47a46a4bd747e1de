/*
 * Flattens the PARENT-REFs above a diagnostic layer into a list of visits, from ECU variant down
 * to shared data, each with the names its way excludes. Ancestry looks for an earlier walk over
 * the same parents and otherwise runs a VWalk, depth first, whose result it keeps for later
 * layers; OnProtocol then narrows such a list to one chosen protocol. The caches are mutable
 * members that const methods fill without a lock, so a graph serves one thread at a time.
 * CheckAcyclic works apart from this and passes over references that do not resolve, which
 * Ancestry refuses.
 */
#include "LayerAncestry.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_set>

namespace
{

// More layers than any vehicle has: a bound for files whose layers inherit without end.
const std::size_t kMaxLayers = 1000;

// Higher is nearer; shared data and any unlisted tag give 0. The results must stay within 0 to 4,
// since SortByNearness indexes its five buckets with them.
int Nearness(const VOdxElement& layer)
{
    if (layer.HasTagOf({"ECU-VARIANT"}))
        return 4;
    if (layer.HasTagOf({"BASE-VARIANT"}))
        return 3;
    if (layer.HasTagOf({"FUNCTIONAL-GROUP"}))
        return 2;
    return layer.HasTagOf({"PROTOCOL"}) ? 1 : 0;
}

// Stable, by kind, in one pass: a long ancestry of every ECU would make a sort that compares
// tags over and over the reader's largest cost.
void SortByNearness(std::vector<VLayerVisit>& visits)
{
    const int kKinds = 5;
    std::vector<VLayerVisit> byKind[kKinds];
    // An ECU-VARIANT has nearness 4 and lands in bucket 5 - 1 - 4 = 0, shared data in bucket 4.
    // Appending keeps the order of arrival within a kind.
    for (VLayerVisit& visit : visits)
        byKind[kKinds - 1 - Nearness(visit.mLayer)].push_back(std::move(visit));
    visits.clear();
    for (std::vector<VLayerVisit>& kind : byKind)
        std::move(kind.begin(), kind.end(), std::back_inserter(visits));
}

// "reference cycle: <A> -> <B> -> <A>; ...", of the way from the layer met again on to its end.
std::string CycleProblem(const std::vector<VOdxElement>& way, const VOdxElement& again)
{
    std::string text;
    // Layers before the repeated one lead to the cycle but are not part of it: for the way A, B, C
    // with B met again, the text is B -> C -> B.
    for (auto it = std::find(way.begin(), way.end(), again); it != way.end(); ++it)
        text += it->Describe() + " -> ";
    return "reference cycle: " + text + again.Describe() +
           "; expected PARENT-REFs that end at a protocol";
}

VExcludedNames::VNames NotInherited(const VOdxDatabase& database, const VOdxElement& parentRef)
{
    std::map<std::string, std::set<std::string>> names;
    for (const VOdxElement& list : parentRef.Elements())
    {
        if (list.Tag().rfind("NOT-INHERITED-", 0) != 0)
            continue;
        for (const VOdxElement& snRef : list.DescendantsWith("SHORT-NAME"))
        {
            const std::string name = snRef.Attribute("SHORT-NAME");
            database.Charge(sizeof(std::string) + name.size() + OdxLimits::kIndexEntryCost,
                            "names not inherited", snRef);
            names[list.Tag()].insert(name);
        }
    }
    // Null rather than an empty map, so that PARENT-REFs without exclusions add no link to the
    // chain and look alike in the key that Ancestry builds.
    if (names.empty())
        return nullptr;
    return std::make_shared<const std::map<std::string, std::set<std::string>>>(std::move(names));
}

} // namespace

// The new link goes in front of the chain it extends; pOuter holds what was excluded nearer to the
// start of the walk. Links are const, so several branches can extend the same outer chain.
VExcludedNames::VExcludedNames(VNames pNames, std::shared_ptr<const VExcludedNames> pOuter)
    : mpNames(std::move(pNames)), mpOuter(std::move(pOuter))
{
}

bool VExcludedNames::Excludes(const char* list, const std::string& name,
                              std::size_t& iopSteps) const
{
    for (const VExcludedNames* pLink = this; pLink; pLink = pLink->mpOuter.get())
    {
        // Counted before the null test, as a link without names costs a step too.
        ++iopSteps;
        if (!pLink->mpNames)
            continue;
        const auto names = pLink->mpNames->find(list);
        if (names != pLink->mpNames->end() && names->second.count(name) != 0)
            return true;
    }
    return false;
}

bool VExcludedNames::Excludes(const std::string& name, std::size_t& iopSteps) const
{
    for (const VExcludedNames* pLink = this; pLink; pLink = pLink->mpOuter.get())
    {
        ++iopSteps;
        if (!pLink->mpNames)
            continue;
        for (const auto& [list, names] : *pLink->mpNames)
            if (names.count(name) != 0)
                return true;
    }
    return false;
}

// The addresses serve as identities and are good only while the chain lives. Equal names listed by
// two PARENT-REFs have different addresses.
void VExcludedNames::AppendNameLists(std::vector<const void*>& iopLists,
                                     std::size_t& iopSteps) const
{
    for (const VExcludedNames* pLink = this; pLink; pLink = pLink->mpOuter.get())
    {
        ++iopSteps;
        if (pLink->mpNames)
            iopLists.push_back(pLink->mpNames.get());
    }
}

// One depth-first walk. mSeen grows to the end and makes a layer count once; mPath and mOnPath
// hold just the way to the current layer, which tells a cycle from two ways that meet. If A
// inherits from B and C, and both from D, then D is visited through B and skipped through C.
class VLayerGraph::VWalk
{
public:
    explicit VWalk(const VLayerGraph& graph) : mGraph(graph) {}

    // The layer whose ancestry is walked, counted already.
    void Start(const VOdxElement& layer, const VExcludedPtr& pExcluded)
    {
        mSeen.insert(layer.Identity());
        Put(layer, pExcluded, false);
    }

    // Whether the layer is met for the first time; it is then on the way until its parents are
    // walked.
    bool Enter(const VOdxElement& layer, const VExcludedPtr& pExcluded, bool bThroughProtocol)
    {
        // A layer met before is not put on the way again, so on false the caller must not take it
        // off.
        if (!mSeen.insert(layer.Identity()).second)
            return false;
        // The start layer is among the visits, so 1000 in all pass and the next new one fails.
        // This also bounds the recursion of VisitParents.
        if (mVisits.size() >= kMaxLayers)
            layer.Fail("more than " + std::to_string(kMaxLayers) +
                       " inherited layers; expected PARENT-REFs that end soon");
        mGraph.ChargeVisit(layer);
        Put(layer, pExcluded, bThroughProtocol);
        return true;
    }

    void VisitParents(const std::vector<VParent>& parents, const VExcludedPtr& pExcluded,
                      bool bProtocol)
    {
        for (const VParent& parent : parents)
        {
            // Tested before Enter, which would take a layer on the way for one merely seen and
            // skip it silently.
            if (mOnPath.count(parent.mLayer.Identity()) != 0)
                parent.mRef.Fail(CycleProblem(mPath, parent.mLayer));
            const VExcludedPtr pFurther =
                parent.mpNotInherited
                    ? std::make_shared<const VExcludedNames>(parent.mpNotInherited, pExcluded)
                    : pExcluded;
            if (!Enter(parent.mLayer, pFurther, bProtocol))
                continue;
            // ParentsOf may add to its map during the recursion; unordered_map keeps its values in
            // place, so the list iterated here stays valid. Once a protocol is passed, the flag
            // stays true for what lies above.
            VisitParents(mGraph.ParentsOf(parent.mLayer), pFurther,
                         bProtocol || parent.mLayer.HasTagOf({"PROTOCOL"}));
            mOnPath.erase(parent.mLayer.Identity());
            mPath.pop_back();
        }
    }

    std::vector<VLayerVisit> Nearest() &&
    {
        SortByNearness(mVisits);
        return std::move(mVisits);
    }

private:
    void Put(const VOdxElement& layer, const VExcludedPtr& pExcluded, bool bThroughProtocol)
    {
        mVisits.push_back(VLayerVisit{layer, pExcluded, bThroughProtocol});
        mPath.push_back(layer);
        mOnPath.insert(layer.Identity());
    }

    const VLayerGraph& mGraph;
    std::vector<VLayerVisit> mVisits;
    std::unordered_set<std::size_t> mSeen;
    std::vector<VOdxElement> mPath;
    std::unordered_set<std::size_t> mOnPath;
};

VLayerGraph::VLayerGraph(const VOdxDatabase& database)
    : mDatabase(database), mpNoneExcluded(std::make_shared<const VExcludedNames>())
{
}

const std::vector<VLayerGraph::VParent>& VLayerGraph::ParentsOf(const VOdxElement& layer) const
{
    const auto known = mParents.find(layer.Identity());
    if (known != mParents.end())
        return known->second;
    // Built aside and stored when complete, so a reference that fails to resolve leaves no partial
    // list in the cache.
    std::vector<VParent> parents;
    for (const VOdxElement& parentRef : layer.Items("PARENT-REFS", "PARENT-REF"))
        parents.push_back(
            VParent{Resolved(parentRef), parentRef, NotInherited(mDatabase, parentRef)});
    return mParents.emplace(layer.Identity(), std::move(parents)).first->second;
}

VOdxElement VLayerGraph::Resolved(const VOdxElement& parentRef) const
{
    return mDatabase.Resolve(parentRef, {"PROTOCOL", "FUNCTIONAL-GROUP", "BASE-VARIANT",
                                         "ECU-VARIANT", "ECU-SHARED-DATA"});
}

std::vector<std::pair<VOdxElement, VOdxElement>>
VLayerGraph::ResolvedParentsOf(const VOdxElement& layer) const
{
    std::vector<std::pair<VOdxElement, VOdxElement>> parents;
    // A cached list is reused, but one made here is not cached: it may lack references that did
    // not resolve, and ParentsOf has to refuse those.
    const auto known = mParents.find(layer.Identity());
    if (known != mParents.end())
    {
        for (const VParent& parent : known->second)
            parents.emplace_back(parent.mLayer, parent.mRef);
        return parents;
    }
    for (const VOdxElement& parentRef : layer.Items("PARENT-REFS", "PARENT-REF"))
    {
        try
        {
            parents.emplace_back(Resolved(parentRef), parentRef);
        }
        catch (const VOdxError&)
        {
            // Refused where an ECU reaches the layer; a layer that none reaches is not read.
        }
    }
    return parents;
}

// Depth first, on a stack of its own, so that a long chain of layers cannot exhaust the thread's.
void VLayerGraph::CheckAcyclic(const std::vector<VOdxElement>& layers) const
{
    struct VStep
    {
        VOdxElement mLayer;
        std::vector<std::pair<VOdxElement, VOdxElement>> mParents;
        std::size_t mNext;
    };
    // A layer moves from onWay to done when its parents are exhausted. What is done leads to no
    // cycle, so each layer is expanded once, however many inherit from it.
    std::unordered_set<std::size_t> done;
    std::unordered_set<std::size_t> onWay;
    std::vector<VStep> way;
    const auto enter = [&](const VOdxElement& layer)
    {
        onWay.insert(layer.Identity());
        way.push_back(VStep{layer, ResolvedParentsOf(layer), 0});
    };
    for (const VOdxElement& start : layers)
    {
        if (done.count(start.Identity()) != 0)
            continue;
        enter(start);
        while (!way.empty())
        {
            VStep& step = way.back();
            if (step.mNext == step.mParents.size())
            {
                onWay.erase(step.mLayer.Identity());
                done.insert(step.mLayer.Identity());
                way.pop_back();
                continue;
            }
            // Copied, and mNext advanced, before enter, which may grow the vector and leave step
            // dangling.
            const auto [parent, parentRef] = step.mParents[step.mNext++];
            if (onWay.count(parent.Identity()) != 0)
            {
                std::vector<VOdxElement> layersOnWay;
                for (const VStep& onTheWay : way)
                    layersOnWay.push_back(onTheWay.mLayer);
                parentRef.Fail(CycleProblem(layersOnWay, parent));
            }
            if (done.count(parent.Identity()) == 0)
                enter(parent);
        }
    }
}

const std::vector<VOdxElement>& VLayerGraph::ComParamRefsOf(const VOdxElement& layer) const
{
    const auto known = mComParamRefs.find(layer.Identity());
    if (known != mComParamRefs.end())
        return known->second;
    return mComParamRefs.emplace(layer.Identity(), layer.Items("COMPARAM-REFS", "COMPARAM-REF"))
        .first->second;
}

void VLayerGraph::ChargeVisit(const VOdxElement& layer) const
{
    // Every ECU and group has its own ancestry, so a long chain shared by many costs each time,
    // whether walked or met again.
    mDatabase.ChargeSteps(OdxLimits::kVisitSteps, "inherited layers walked", layer);
}

std::vector<VLayerVisit> VLayerGraph::Ancestry(const VOdxElement& layer) const
{
    ChargeVisit(layer);
    const std::vector<VParent>& parents = ParentsOf(layer);
    const bool bProtocol = layer.HasTagOf({"PROTOCOL"});
    // Each parent adds two numbers, its identity and the address of its excluded names; mParents
    // owns those names, so an address is not reused. The protocol flag is included because it
    // decides mbThroughProtocol of the layers above.
    VParentsKey key{bProtocol ? 1u : 0u};
    for (const VParent& parent : parents)
    {
        key.push_back(parent.mLayer.Identity());
        key.push_back(reinterpret_cast<std::uintptr_t>(parent.mpNotInherited.get()));
    }
    // Another layer's walk over the same parents is kept only if it met no cycle, so it did not
    // meet this layer: its parents would have been on their own way.
    const auto known = mAbove.find(key);
    if (known != mAbove.end())
        return Joined(layer, known->second);
    VWalk walk(*this);
    walk.Start(layer, mpNoneExcluded);
    walk.VisitParents(parents, mpNoneExcluded, bProtocol);
    std::vector<VLayerVisit> visits = std::move(walk).Nearest();
    // The layer itself is left out, since other layers with the same key share the rest; Joined
    // puts each one back in. Nearness is stored so that Joined need not compare tags again.
    VAbove above;
    for (const VLayerVisit& visit : visits)
        if (!(visit.mLayer == layer))
        {
            above.mVisits.push_back(visit);
            above.mNearness.push_back(Nearness(visit.mLayer));
        }
    mDatabase.Charge(above.mVisits.size() * (sizeof(VLayerVisit) + sizeof(int)),
                     "inherited layers kept", layer);
    mAbove.emplace(std::move(key), std::move(above));
    return visits;
}

// The layer first among those of its kind, as its walk would have put it; the layers above it
// count as met again. Their number is that of a walk that stayed within the bound of layers.
std::vector<VLayerVisit> VLayerGraph::Joined(const VOdxElement& layer, const VAbove& above) const
{
    std::vector<VLayerVisit> visits;
    visits.reserve(above.mVisits.size() + 1);
    const int nearness = Nearness(layer);
    bool bPlaced = false;
    for (std::size_t i = 0; i < above.mVisits.size(); ++i)
    {
        // Equal nearness counts too, as a walk lists its start ahead of others of its kind: a base
        // variant (3) whose ancestors have 3, 2, 1 goes in front of the first 3.
        if (!bPlaced && above.mNearness[i] <= nearness)
        {
            visits.push_back(VLayerVisit{layer, mpNoneExcluded, false});
            bPlaced = true;
        }
        ChargeVisit(above.mVisits[i].mLayer);
        visits.push_back(above.mVisits[i]);
    }
    if (!bPlaced)
        visits.push_back(VLayerVisit{layer, mpNoneExcluded, false});
    return visits;
}

std::vector<VLayerVisit> OnProtocol(const std::vector<VLayerVisit>& visits,
                                    const std::vector<VLayerVisit>& protocolAncestry)
{
    std::unordered_set<std::size_t> onProtocol;
    for (const VLayerVisit& visit : protocolAncestry)
        onProtocol.insert(visit.mLayer.Identity());
    // The layer's own visits keep what their way excludes; the chosen protocol's layers that the
    // layer does not inherit (a LOGICAL-LINK's PROTOCOL-REF) come from the protocol's ancestry.
    std::vector<VLayerVisit> result;
    std::unordered_set<std::size_t> kept;
    for (const VLayerVisit& visit : visits)
    {
        // A layer neither a protocol nor reached through one is kept whatever the choice. With P1
        // chosen out of P1 and P2, P2 goes, and so does shared data reached through P2, unless P1
        // inherits it too.
        const bool bProtocols = visit.mLayer.Tag() == "PROTOCOL" || visit.mbThroughProtocol;
        if (bProtocols && onProtocol.count(visit.mLayer.Identity()) == 0)
            continue;
        result.push_back(visit);
        kept.insert(visit.mLayer.Identity());
    }
    for (const VLayerVisit& visit : protocolAncestry)
        if (kept.count(visit.mLayer.Identity()) == 0)
            result.push_back(visit);
    // The protocol's layers were appended at the end; the stable sort moves them to their kind,
    // behind the layer's own visits of that kind.
    SortByNearness(result);
    return result;
}

std::vector<VOdxElement> ProtocolsOf(const std::vector<VLayerVisit>& visits)
{
    std::vector<VOdxElement> protocols;
    for (const VLayerVisit& visit : visits)
        if (visit.mLayer.Tag() == "PROTOCOL" && !visit.mbThroughProtocol)
            protocols.push_back(visit.mLayer);
    return protocols;
}

// The result points into the given vector, so it is good only while that stays unchanged.
const VLayerVisit* FirstOfKind(const std::vector<VLayerVisit>& visits, const char* tag)
{
    const auto found =
        std::find_if(visits.begin(), visits.end(),
                     [tag](const VLayerVisit& visit) { return visit.mLayer.Tag() == tag; });
    return found == visits.end() ? nullptr : &*found;
}
