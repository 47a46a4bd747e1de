// The bus-system proxy module of either builder, built under its file name ("Quern050" or
// "SkerryModule050") into a module directory of the tests' own, with a proxy whose Stop throws.
#include <string>

#include "ComModuleRecording/ComModuleExport.h"
#include "ComModuleRecording/VRecordingComModule.h"

IComModule* HarwickCreateComModule()
{
    const bool bRte = std::string(HARWICK_COM_MODULE_NAME) == "Quern050";
    VComModuleFamily family;
    family.mTransmitterTypes = {{bRte ? "IsoTp" : "FrNw", nullptr}};
    family.mReceiverTypes = {{bRte ? "IsoTp" : "FrNw", nullptr}};
    if (bRte)
        family.mReceiverTypes.push_back({"Can", "Uudt"});
    family.mpParseProxyInitialization = bRte ? ParseRteInitialization : ParseApplInitialization;
    family.mbTimersAvailable = !bRte;
    family.mbProxyStopThrows = true;
    return new VRecordingComModule(HARWICK_COM_MODULE_NAME, family);
}
