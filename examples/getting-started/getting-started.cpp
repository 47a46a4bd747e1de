// Sets the network of a configuration file up, names its ECUs and tears it down again.
// Usage: getting-started CONFIG_FILE
#include <exception>
#include <iostream>

#include "ConfigFile/VConfigFile.h"
#include "HarwickManager/DefaultNetworkConstructor.h"
#include "HarwickManager/IEcuHandle.h"
#include "HarwickManager/IEcuHandleContainer.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: getting-started CONFIG_FILE\n";
        return 2;
    }
    try
    {
        // A JSON file, a PDX archive (.pdx) or an ODX file (.odx-d).
        const VSubnetComParamConfigColl config = LoadConfigFile(argv[1]);
        VOstrelLibRTE rte; // outlives the network
        HarwickManager::VDefaultNetworkConstructor constructor;
        // The com modules are the sample ones of the tree the libraries belong to, unless
        // SetComModuleDirectory ("ComModule/ComModuleLoaderControl.h") names others.
        HarwickManager::INetworkHandle& network = constructor.InitializeCommunication(config, rte);
        HarwickManager::IEcuHandleContainer& ecus = *network.GetEcuHandles();
        for (unsigned index = 0; index < ecus.Size(); ++index)
            std::cout << "ECU " << ecus.At(index)->GetName() << '\n';
        constructor.DeinitializeCommunication();
        return 0;
    }
    catch (const std::exception& failure) // VFatalException, VConfigFileError, ...
    {
        std::cerr << "getting-started: " << failure.what() << '\n';
        return 1;
    }
}
