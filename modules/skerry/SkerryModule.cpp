// The FlexRay network module, built as "SkerryModule050", "Skerry" and "SkerryModule": the
// bus-system proxy told the application name, a timer factory of its own, and the network's
// transmitters and receivers.
#include "ComModuleRecording/ComModuleExport.h"
#include "ComModuleRecording/VRecordingComModule.h"

IComModule* HarwickCreateComModule()
{
    VComModuleFamily family;
    family.mTransmitterTypes = {{"FrNw", nullptr}};
    family.mReceiverTypes = {{"FrNw", nullptr}};
    family.mpParseProxyInitialization = ParseApplInitialization;
    family.mbTimersAvailable = true;
    return new VRecordingComModule(HARWICK_COM_MODULE_NAME, family);
}
