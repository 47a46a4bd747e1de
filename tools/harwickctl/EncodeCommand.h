#pragma once

#include <CLI/CLI.hpp>

#include "OdxServiceArguments.h"

// harwickctl encode: prints the request of a service, from physical values, as hex.
struct VEncodeCommand
{
    VOdxServiceArguments mArguments;
    std::string mService;
    std::vector<std::string> mValues;

    CLI::App* Add(CLI::App& app);
    int Run() const;
};
