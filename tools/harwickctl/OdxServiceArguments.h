#pragma once

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "ExitCode.h"
#include "OdxServices/VOdxServices.h"

// What every command on an ECU's services takes: the ODX data, the ECU and its variant.
struct VOdxServiceArguments
{
    std::string mPath;
    std::string mEcu;
    std::string mVariant;
};

void AddServiceArguments(CLI::App& command, VOdxServiceArguments& arguments, bool bEcuRequired);

// NAME=VALUE... for the parameters' physical values.
void AddValuesArgument(CLI::App& command, std::vector<std::string>& values);

// NAME=VALUE arguments by name; throws VOdxServiceError for one without "=" or given twice.
std::map<std::string, std::string> NamedValues(const std::vector<std::string>& arguments);

// Runs the command; a refusal is printed on standard error with exit code 2.
template <typename TRun> int RunRefusing(TRun run)
{
    try
    {
        return run();
    }
    catch (const VOdxServiceError& error)
    {
        std::cerr << "harwickctl: " << error.what() << '\n';
        return ExitCode::kBadUsage;
    }
}

// Runs the command on the ODX data and the layer of the arguments' ECU and variant.
template <typename TRun> int RunOnLayer(const VOdxServiceArguments& arguments, TRun run)
{
    return RunRefusing(
        [&arguments, &run]
        {
            const VOdxServiceCatalog catalog(arguments.mPath);
            return run(catalog, catalog.LayerOf(arguments.mEcu, arguments.mVariant));
        });
}
