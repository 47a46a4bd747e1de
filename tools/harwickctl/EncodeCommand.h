#pragma once

#include <CLI/CLI.hpp>

#include "OdxServiceArguments.h"

// harwickctl encode: prints the request of a service, or one of its responses, from physical
// values, as hex.
struct VEncodeCommand
{
    VOdxServiceArguments mArguments;
    std::string mService;
    std::vector<std::string> mValues;
    std::string mResponse;
    std::string mRequest;

    CLI::App* Add(CLI::App& app);
    int Run() const;

private:
    std::vector<std::uint8_t> Encoded(const VOdxServiceCatalog& catalog,
                                      const std::string& layer) const;
};
