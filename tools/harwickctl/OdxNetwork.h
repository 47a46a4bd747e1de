#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "HarwickManager/INetworkHandle.h"
#include "OdxServiceArguments.h"
#include "Request/VDiagRequest.h"

// What the commands that ask an ECU by its ODX data take beside the data: the network is set up
// from the same file.
struct VOdxNetworkArguments
{
    std::string mGateway;
    unsigned mTimeoutMs = 0;
};

void AddNetworkArguments(CLI::App& command, VOdxNetworkArguments& arguments);

// Sets the network of the ODX data up, runs the work on it and tears it down; the work's exit
// code, else 1 for a network that cannot be set up.
int RunOnOdxNetwork(const VOdxServiceArguments& service, const VOdxNetworkArguments& network,
                    const std::function<int(HarwickManager::INetworkHandle&)>& work);
