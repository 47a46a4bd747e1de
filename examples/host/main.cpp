// A diagnostic server's start-up and shut-down, cut down to what the library asks of its host:
// read the configuration, set communication up, show the network, tear it down.
// Usage: harwick-host CONFIG_FILE. Exit codes: 0 done, 1 set-up or tear-down failed, 2 bad usage
// or a configuration file that cannot be read.
#include <iostream>
#include <optional>

#include "ComModule/ComModuleLoaderControl.h"
#include "ConfigFile/VConfigFile.h"
#include "HarwickManager/DefaultNetworkConstructor.h"
#include "NetworkPrinter.h"
#include "Timer/VOstrelLibRTE.h"
#include "TraceBuffer.h"
#include "Utility/VException.h"

namespace
{

std::optional<VSubnetComParamConfigColl> ReadConfiguration(const char* path)
{
    try
    {
        return LoadConfigFile(path);
    }
    catch (const VConfigFileError& error)
    {
        std::cerr << "harwick-host: " << error.GetMessage().c_str() << '\n';
        return std::nullopt;
    }
}

// The run-time environment outlives the entry class, whose timer factory works over it.
bool RunCommunication(const VSubnetComParamConfigColl& config, const VTraceBuffer& trace)
{
    VOstrelLibRTE rte;
    HarwickManager::VDefaultNetworkConstructor constructor;
    try
    {
        PrintNetwork(constructor.InitializeCommunication(config, rte), std::cout);
        constructor.DeinitializeCommunication();
        return true;
    }
    catch (const VException& error)
    {
        std::cerr << "harwick-host: communication failed: " << error.GetMessage().c_str()
                  << "\nThe library's trace:\n"
                  << trace.GetText();
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: harwick-host CONFIG_FILE\n";
        return 2;
    }
    const std::optional<VSubnetComParamConfigColl> config = ReadConfiguration(argv[1]);
    if (!config)
        return 2;

    const VTraceBuffer trace;
    SetComModuleDirectory(HARWICK_HOST_MODULE_DIRECTORY);
    return RunCommunication(*config, trace) ? 0 : 1;
}
