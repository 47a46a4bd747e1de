// The compact transport-protocol module, built as "Quern050" and "Quern040": the bus-system proxy
// over the protocol's run-time environment, ISO-TP transmitters and receivers, and UUDT
// receivers on CAN.
#include "ComModuleRecording/ComModuleExport.h"
#include "ComModuleRecording/VRecordingComModule.h"

IComModule* HarwickCreateComModule()
{
    VComModuleFamily family;
    family.mTransmitterTypes = {{"IsoTp", nullptr}};
    family.mReceiverTypes = {{"IsoTp", nullptr}, {"Can", "Uudt"}};
    family.mpParseProxyInitialization = ParseRteInitialization;
    return new VRecordingComModule(HARWICK_COM_MODULE_NAME, family);
}
