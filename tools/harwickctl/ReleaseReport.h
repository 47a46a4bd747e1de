#pragma once

#include <string>
#include <vector>

#include "NetworkView.h"
#include "TraceLog.h"

// What a network was made of and what its tear-down left behind.
struct VReleaseReport
{
    unsigned mBusSystemProxies = 0;
    unsigned mTransmitters = 0;
    unsigned mReceivers = 0;
    unsigned mChannels = 0;
    std::vector<std::string> mLeftBehind;
};

// Taken after tear-down, once the modules have been unloaded: the diagnostic manager's channels
// still alive, and every "never destroyed" report of the modules and the manager.
VReleaseReport MakeReleaseReport(const VNetworkView& view, const VTraceLog& log);

// "Released: 1 bus-system proxy, 12 transmitters, 11 receivers, 12 channels; nothing left
// behind." or the same with "left behind: " and the list.
std::string DescribeRelease(const VReleaseReport& report);
