// The FlexRay transport-protocol module: transmitters and receivers of the AUTOSAR FlexRay
// transport protocol. It offers neither a bus-system proxy nor timers; its resources use the
// network's timer factory.
#include "ComModuleRecording/ComModuleExport.h"
#include "ComModuleRecording/VRecordingComModule.h"

IComModule* HarwickCreateComModule()
{
    VComModuleFamily family;
    family.mTransmitterTypes = {{"AutosarFrTp", nullptr}};
    family.mReceiverTypes = {{"AutosarFrTp", nullptr}};
    return new VRecordingComModule(HARWICK_COM_MODULE_NAME, family);
}
