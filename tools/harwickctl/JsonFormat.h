#pragma once

#include <ostream>

#include "NetworkView.h"
#include "ReleaseReport.h"

// One JSON object; the release is its member "release".
void PrintJson(const VNetworkView& view, const VReleaseReport& release, std::ostream& out);
