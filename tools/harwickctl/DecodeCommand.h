#pragma once

#include <CLI/CLI.hpp>

#include "OdxServiceArguments.h"

// harwickctl decode: prints a service's response decoded to named physical values.
struct VDecodeCommand
{
    VOdxServiceArguments mArguments;
    std::string mService;
    std::vector<std::string> mHex;
    std::string mRequest;
    std::string mFormat = "tree";

    CLI::App* Add(CLI::App& app);
    int Run() const;
};
