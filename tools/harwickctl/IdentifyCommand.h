#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "OdxNetwork.h"
#include "OdxServiceArguments.h"

// harwickctl identify: runs the ECU variants' patterns of the ODX data against the ECU over the
// network set up from the same data, and prints which variant it is.
struct VIdentifyCommand
{
    VOdxServiceArguments mArguments;
    VOdxNetworkArguments mNetwork;
    std::string mFormat = "text";

    CLI::App* Add(CLI::App& app);
    int Run() const;
};
