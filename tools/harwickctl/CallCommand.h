#pragma once

#include <CLI/CLI.hpp>

#include "OdxNetwork.h"
#include "OdxServiceArguments.h"

// harwickctl call: sends a service's request, made from physical values, to the ECU over the
// network set up from the same ODX data, and prints its responses decoded.
struct VCallCommand
{
    VOdxServiceArguments mArguments;
    VOdxNetworkArguments mNetwork;
    std::string mService;
    std::vector<std::string> mValues;
    std::string mFormat = "tree";

    CLI::App* Add(CLI::App& app);
    int Run() const;
};
