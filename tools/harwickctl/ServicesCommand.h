#pragma once

#include <CLI/CLI.hpp>

#include "OdxServiceArguments.h"

// harwickctl services: lists the services of one ECU or of every ECU of the ODX data.
struct VServicesCommand
{
    VOdxServiceArguments mArguments;
    std::string mFormat = "tree";

    CLI::App* Add(CLI::App& app);
    int Run() const;
};
