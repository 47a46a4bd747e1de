#pragma once

#include <set>
#include <string>
#include <vector>

#include "VOdxDatabase.h"

// A diagnostic layer reached through PARENT-REFs, with the short names that the PARENT-REFs on
// the way to it do not inherit (NOT-INHERITED-*).
struct VLayerVisit
{
    VOdxElement mLayer;
    std::set<std::string> mExcluded;
};

// The layer and every layer it inherits from, nearest first: by kind (ECU variant, base variant,
// functional group, protocol, shared data), and within a kind in the order the PARENT-REFs are
// met. A PARENT-REF that leads back to a layer on its own way is a reference cycle. Throws
// VOdxError.
std::vector<VLayerVisit> Ancestry(const VOdxDatabase& database, const VOdxElement& layer);

// The first visit of a layer of that tag, or null.
const VLayerVisit* FirstOfKind(const std::vector<VLayerVisit>& visits, const char* tag);
