#pragma once

#include <ostream>

#include "NetworkView.h"
#include "ReleaseReport.h"

enum class EFormat
{
    eTree,
    eJson,
    eDot
};

// The network and its release, in one document of the format.
void PrintNetwork(EFormat format, const VNetworkView& view, const VReleaseReport& release,
                  std::ostream& out);
