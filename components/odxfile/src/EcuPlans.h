#pragma once

#include <optional>
#include <string>
#include <vector>

#include "LayerAncestry.h"
#include "VOdxDatabase.h"

// One ECU to be made: its key, its base variant, the ECU variant chosen for it and, from a
// VEHICLE-INFO-SPEC, its logical link and the physical vehicle link under it.
struct VEcuPlan
{
    std::string mKey;
    VOdxElement mBaseVariant;
    std::optional<VOdxElement> mVariant;
    std::optional<VOdxElement> mLogicalLink;
    std::optional<VOdxElement> mPhysicalLink;
};

// The ECUs of the network: one per base variant, or, where the data has a VEHICLE-INFO-SPEC,
// one per logical link that references a base variant; each with the ECU variant of the
// variants' names that inherits from its base variant. Throws VOdxError.
std::vector<VEcuPlan> PlanEcus(const VOdxDatabase& database, const VLayerGraph& graph,
                               const std::vector<std::string>& variants);
