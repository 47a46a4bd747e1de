/*
 * Lists the ECUs to be made and assigns the chosen variants to them. PlanEcus drives it:
 * constructing the planner makes the list with no variant set, ChooseVariant then runs once per
 * requested name, and Plans hands the list over. The choice must follow the listing, since a
 * variant is matched to an ECU through the base variant already in its plan.
 */
#include "EcuPlans.h"

#include <algorithm>
#include <utility>

namespace
{

class VEcuPlanner
{
public:
    // Plan() reads mDatabase, so mPlans must stay declared after it: members are initialized in
    // the order of their declaration, not of this list.
    VEcuPlanner(const VOdxDatabase& database, const VLayerGraph& graph)
        : mDatabase(database), mGraph(graph), mPlans(Plan())
    {
    }

    void ChooseVariant(const std::string& name)
    {
        const std::vector<VOdxElement> variants = mDatabase.Layers("ECU-VARIANTS", "ECU-VARIANT");
        const auto variant =
            std::find_if(variants.begin(), variants.end(),
                         [&name](const VOdxElement& layer) { return layer.ShortName() == name; });
        // The name comes from the caller and not from a file, so this error has no element to be
        // placed at.
        if (variant == variants.end())
            throw VOdxError{"", "",
                            "no ECU-VARIANT has the short name " + Quoted(name) +
                                "; expected one of " + ShortNames(variants)};
        const std::vector<VLayerVisit> ancestry = mGraph.Ancestry(*variant);
        // The variant may reach its base variant over several PARENT-REFs. The result points into
        // ancestry, which must live as long as pBase is used.
        const VLayerVisit* pBase = FirstOfKind(ancestry, "BASE-VARIANT");
        if (!pBase)
            variant->Fail("ECU-VARIANT " + Quoted(name) +
                          " inherits from no BASE-VARIANT; expected a PARENT-REF to one");
        // The loop does not stop at the first match, because several logical links can reference
        // one base variant: with two such links, both ECUs get the variant.
        bool bUsed = false;
        for (VEcuPlan& plan : mPlans)
        {
            if (!(plan.mBaseVariant == pBase->mLayer))
                continue;
            // Naming the same variant twice is harmless; a second, different one for the same ECU
            // fails instead of replacing the first.
            if (plan.mVariant && !(*plan.mVariant == *variant))
                throw VOdxError{"", "",
                                "ECU-VARIANTs " + Quoted(plan.mVariant->ShortName()) + " and " +
                                    Quoted(name) + " both chosen for ECU " + plan.mKey +
                                    "; expected one variant for each ECU"};
            plan.mVariant = *variant;
            bUsed = true;
        }
        // Reached when the base variant exists but has no plan, as when a VEHICLE-INFO-SPEC has no
        // logical link to it.
        if (!bUsed)
            throw VOdxError{"", "",
                            "ECU-VARIANT " + Quoted(name) + " is a variant of " +
                                pBase->mLayer.Describe() + ", which no ECU of the network is"};
    }

    // Moves the list out, so it can be called only on a planner that is given up.
    std::vector<VEcuPlan> Plans() && { return std::move(mPlans); }

private:
    std::vector<VEcuPlan> Plan() const
    {
        const std::vector<VOdxElement> vehicleInfos = mDatabase.Tops("VEHICLE-INFO-SPEC");
        // A VEHICLE-INFO-SPEC alone decides: base variants that its links do not reference then
        // get no plan, even if there are no usable links at all.
        if (!vehicleInfos.empty())
            return PlanLogicalLinks(vehicleInfos);
        std::vector<VEcuPlan> plans;
        for (const VOdxElement& baseVariant : mDatabase.Layers("BASE-VARIANTS", "BASE-VARIANT"))
            plans.push_back(VEcuPlan{baseVariant.ShortName(), baseVariant, {}, {}, {}});
        if (plans.empty())
            throw VOdxError{"", "",
                            "no BASE-VARIANT in the files, " + OtherLayers() +
                                "; expected one for each ECU"};
        return plans;
    }

    // The key is the link's short name, not the base variant's, so two links to one base variant
    // become two ECUs with distinct plans.
    std::vector<VEcuPlan> PlanLogicalLinks(const std::vector<VOdxElement>& vehicleInfos) const
    {
        std::vector<VEcuPlan> plans;
        for (const VOdxElement& vehicleInfo : vehicleInfos)
            for (const VOdxElement& information :
                 vehicleInfo.Items("VEHICLE-INFORMATIONS", "VEHICLE-INFORMATION"))
                for (const VOdxElement& link : information.Items("LOGICAL-LINKS", "LOGICAL-LINK"))
                {
                    const std::optional<VOdxElement> baseRef =
                        link.OptionalChild("BASE-VARIANT-REF");
                    // A link that references no base variant stands for no ECU here and is passed
                    // over; only if no link is left does the plan fail.
                    if (!baseRef)
                        continue;
                    plans.push_back(
                        VEcuPlan{link.ShortName(),
                                 mDatabase.Resolve(*baseRef, {"BASE-VARIANT"}),
                                 {},
                                 link,
                                 mDatabase.Resolve(link.Child("PHYSICAL-VEHICLE-LINK-REF"),
                                                   {"PHYSICAL-VEHICLE-LINK"})});
                }
        // Plan calls this with at least one element, which front() needs.
        if (plans.empty())
            vehicleInfos.front().Fail(
                "no LOGICAL-LINK with a BASE-VARIANT-REF; expected one for each ECU");
        return plans;
    }

    // "which hold 2 PROTOCOLs and 1 FUNCTIONAL-GROUP", so that a set of layers that leaves its
    // ECUs to other files is told from one that is not ODX of a network at all.
    std::string OtherLayers() const
    {
        std::string kinds;
        // Base variants are not among the kinds, since this text is made only when there are none.
        // Kinds with a count of zero are left out.
        for (const auto& [list, item] : {std::pair{"PROTOCOLS", "PROTOCOL"},
                                         std::pair{"FUNCTIONAL-GROUPS", "FUNCTIONAL-GROUP"},
                                         std::pair{"ECU-VARIANTS", "ECU-VARIANT"},
                                         std::pair{"ECU-SHARED-DATAS", "ECU-SHARED-DATA"}})
        {
            const std::size_t count = mDatabase.Layers(list, item).size();
            if (count != 0)
                kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " + item +
                         (count == 1 ? "" : "s");
        }
        return kinds.empty() ? "which hold no diagnostic layer"
                             : "which hold only layers of other kinds: " + kinds;
    }

    static std::string ShortNames(const std::vector<VOdxElement>& layers)
    {
        std::string names;
        for (const VOdxElement& layer : layers)
            names += (names.empty() ? "" : ", ") + Quoted(layer.ShortName());
        // Completes "expected one of" in the message of ChooseVariant, so it must not be empty.
        return names.empty() ? "none (the files have no ECU-VARIANT)" : names;
    }

    const VOdxDatabase& mDatabase;
    const VLayerGraph& mGraph;
    std::vector<VEcuPlan> mPlans;
};

} // namespace

std::vector<VEcuPlan> PlanEcus(const VOdxDatabase& database, const VLayerGraph& graph,
                               const std::vector<std::string>& variants)
{
    VEcuPlanner planner(database, graph);
    // Without names the ECUs keep their base variants alone. The names are taken in order, so the
    // first one that does not fit is the one reported.
    for (const std::string& variant : variants)
        planner.ChooseVariant(variant);
    return std::move(planner).Plans();
}
