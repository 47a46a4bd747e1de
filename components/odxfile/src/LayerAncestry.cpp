#include "LayerAncestry.h"

#include <algorithm>

namespace
{

// More layers than any vehicle has: a bound for files whose layers inherit in a lattice.
const std::size_t kMaxVisits = 1000;

int Nearness(const VOdxElement& layer)
{
    const std::string tag = layer.Tag();
    if (tag == "ECU-VARIANT")
        return 4;
    if (tag == "BASE-VARIANT")
        return 3;
    if (tag == "FUNCTIONAL-GROUP")
        return 2;
    return tag == "PROTOCOL" ? 1 : 0;
}

std::set<std::string> NotInherited(const VOdxElement& parentRef)
{
    std::set<std::string> names;
    for (const VOdxElement& list : parentRef.Elements())
    {
        if (list.Tag().rfind("NOT-INHERITED-", 0) != 0)
            continue;
        for (const VOdxElement& snRef : list.DescendantsWith("SHORT-NAME"))
            names.insert(snRef.Attribute("SHORT-NAME"));
    }
    return names;
}

class VAncestryWalk
{
public:
    explicit VAncestryWalk(const VOdxDatabase& database) : mDatabase(database) {}

    void Visit(const VOdxElement& layer, const std::set<std::string>& excluded)
    {
        if (mVisits.size() >= kMaxVisits)
            layer.Fail("more than " + std::to_string(kMaxVisits) +
                       " inherited layers; expected PARENT-REFs that end soon");
        mVisits.push_back(VLayerVisit{layer, excluded});
        mPath.push_back(layer);
        for (const VOdxElement& parentRef : layer.Items("PARENT-REFS", "PARENT-REF"))
        {
            const VOdxElement parent =
                mDatabase.Resolve(parentRef, {"PROTOCOL", "FUNCTIONAL-GROUP", "BASE-VARIANT",
                                              "ECU-VARIANT", "ECU-SHARED-DATA"});
            if (std::find(mPath.begin(), mPath.end(), parent) != mPath.end())
                parentRef.Fail("reference cycle: " + Cycle(parent) +
                               "; expected PARENT-REFs that end at a protocol");
            std::set<std::string> further = excluded;
            const std::set<std::string> names = NotInherited(parentRef);
            further.insert(names.begin(), names.end());
            Visit(parent, further);
        }
        mPath.pop_back();
    }

    std::vector<VLayerVisit> Nearest() &&
    {
        std::stable_sort(mVisits.begin(), mVisits.end(),
                         [](const VLayerVisit& a, const VLayerVisit& b)
                         { return Nearness(a.mLayer) > Nearness(b.mLayer); });
        return std::move(mVisits);
    }

private:
    std::string Cycle(const VOdxElement& again) const
    {
        std::string text;
        for (auto it = std::find(mPath.begin(), mPath.end(), again); it != mPath.end(); ++it)
            text += it->Describe() + " -> ";
        return text + again.Describe();
    }

    const VOdxDatabase& mDatabase;
    std::vector<VLayerVisit> mVisits;
    std::vector<VOdxElement> mPath;
};

} // namespace

std::vector<VLayerVisit> Ancestry(const VOdxDatabase& database, const VOdxElement& layer)
{
    VAncestryWalk walk(database);
    walk.Visit(layer, {});
    return std::move(walk).Nearest();
}

const VLayerVisit* FirstOfKind(const std::vector<VLayerVisit>& visits, const char* tag)
{
    const auto found =
        std::find_if(visits.begin(), visits.end(),
                     [tag](const VLayerVisit& visit) { return visit.mLayer.Tag() == tag; });
    return found == visits.end() ? nullptr : &*found;
}
