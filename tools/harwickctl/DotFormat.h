#pragma once

#include <ostream>

#include "NetworkView.h"
#include "ReleaseReport.h"

// A Graphviz digraph: ECUs and groups as clusters, resources as nodes, links as edges and group
// membership as dashed edges to the member's channel; the release is a comment after it.
void PrintDot(const VNetworkView& view, const VReleaseReport& release, std::ostream& out);
