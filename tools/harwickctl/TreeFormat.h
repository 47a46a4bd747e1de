#pragma once

#include <ostream>

#include "NetworkView.h"
#include "ReleaseReport.h"

// An indented text for people; the release is its last line.
void PrintTree(const VNetworkView& view, const VReleaseReport& release, std::ostream& out);
