// The Diagnostics over IP module, built as "DoIpModule050": the bus-system proxy is the TCP
// connection to one DoIP entity, transmitters carry requests to the ECUs and functional groups
// behind it, receivers record their links.
#include "ComModuleRecording/ComModuleExport.h"
#include "ComModuleRecording/VRecordingComModule.h"
#include "VDoIpBusSystemProxy.h"
#include "VDoIpTransmitter.h"

namespace
{

std::unique_ptr<IBusSystemProxy> MakeProxy(const VResourceId& id, const std::string& moduleName)
{
    return std::make_unique<VDoIpBusSystemProxy>(id, moduleName);
}

std::unique_ptr<ITransmitter> MakeTransmitter(const VResourceId& id, const std::string& moduleName,
                                              IBusSystemProxy* pProxy, ITimerFactory* pTimerFactory)
{
    return std::make_unique<VDoIpTransmitter>(id, moduleName, pProxy, pTimerFactory);
}

} // namespace

IComModule* HarwickCreateComModule()
{
    VComModuleFamily family;
    family.mTransmitterTypes = {{"DoIp", nullptr}};
    family.mReceiverTypes = {{"DoIp", nullptr}};
    family.mbTimersAvailable = true;
    family.mpMakeProxy = MakeProxy;
    family.mpMakeTransmitter = MakeTransmitter;
    return new VRecordingComModule(HARWICK_COM_MODULE_NAME, family);
}
