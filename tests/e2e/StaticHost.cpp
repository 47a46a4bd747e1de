// A host that keeps the library's entry class in static storage and leaves the release of its
// network to the end of the process: made before main, initialised in main, never deinitialised.
// Usage: StaticHost MODULE_DIRECTORY CONFIG_FILE
#include <iostream>

#include "ComModule/ComModuleLoaderControl.h"
#include "ConfigFile/VConfigFile.h"
#include "HarwickManager/DefaultNetworkConstructor.h"
#include "Utility/VException.h"

namespace
{

// The run-time environment outlives the entry class that holds a timer factory over it.
VOstrelLibRTE gRte;
HarwickManager::VDefaultNetworkConstructor gConstructor;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: StaticHost MODULE_DIRECTORY CONFIG_FILE\n";
        return 2;
    }
    try
    {
        SetComModuleDirectory(argv[1]);
        gConstructor.InitializeCommunication(LoadConfigFile(argv[2]), gRte);
    }
    catch (const VException& exception)
    {
        std::cerr << "set-up failed: " << exception.GetMessage().c_str() << '\n';
        return 1;
    }
    return 0;
}
