#include "ComModuleRecording/VRecordingComModule.h"

#include <algorithm>
#include <cstring>

#include "ComModuleRecording/VRecordingBusSystemProxy.h"
#include "ComModuleRecording/VRecordingEndpoint.h"
#include "ComModuleRecording/VRecordingTimerFactory.h"
#include "LogSink/Log.h"

namespace
{

bool Serves(const std::vector<VServedType>& servedTypes, const VResourceId& id)
{
    return std::any_of(servedTypes.begin(), servedTypes.end(),
                       [&id](const VServedType& served)
                       {
                           return std::strcmp(served.mpType, id.GetType()) == 0 &&
                                  (!served.mpRole || std::strcmp(served.mpRole, id.GetRole()) == 0);
                       });
}

std::string Describe(const char* kind, const VResourceId& id)
{
    return std::string(kind) + ' ' + id.GetKey();
}

template <typename TInterface>
TInterface* MakeEndpoint(VLiveResources& resources, const std::string& moduleName,
                         const VResourceId& id, IBusSystemProxy* pProxy,
                         ITimerFactory* pTimerFactory)
{
    auto pEndpoint =
        std::make_unique<VRecordingEndpoint<TInterface>>(id, moduleName, pProxy, pTimerFactory);
    const std::string description = Describe(pEndpoint->GetKind(), id);
    return resources.Keep<TInterface>(std::move(pEndpoint), description);
}

} // namespace

VRecordingComModule::VRecordingComModule(std::string moduleName, VComModuleFamily family)
    : mModuleName(std::move(moduleName)), mFamily(std::move(family))
{
}

VRecordingComModule::~VRecordingComModule()
{
    if (!LoggingIsInitialized())
        return;
    for (const std::string& description : mResources.Descriptions())
        Log(__FILE__, __LINE__, 0x80000000UL, VLevelError,
            (mModuleName + ": " + description + " never destroyed\n").c_str());
}

// Every resource is ready when it is made; there is nothing to prepare.
void VRecordingComModule::Initialize() {}

bool VRecordingComModule::IsBusSystemProxyAvailable()
{
    return mFamily.mpParseProxyInitialization != nullptr || mFamily.mpMakeProxy != nullptr;
}

IBusSystemProxy* VRecordingComModule::CreateBusSystemProxy(const VResourceId& id,
                                                           HarwickManager::INetworkHandle&)
{
    if (!IsBusSystemProxyAvailable())
        return nullptr;
    if (mFamily.mpMakeProxy)
        return mResources.Keep<IBusSystemProxy>(mFamily.mpMakeProxy(id, mModuleName),
                                                Describe(RecordedKind::kBusSystemProxy, id));
    return mResources.Keep<IBusSystemProxy>(
        std::make_unique<VRecordingBusSystemProxy>(
            id, mModuleName, mFamily.mpParseProxyInitialization, mFamily.mbProxyStopThrows),
        Describe(RecordedKind::kBusSystemProxy, id));
}

void VRecordingComModule::DestroyBusSystemProxy(IBusSystemProxy*& iopProxy)
{
    mResources.Destroy(iopProxy);
}

bool VRecordingComModule::AreTimersAvailable()
{
    return mFamily.mbTimersAvailable;
}

ITimerFactory* VRecordingComModule::CreateTimerFactory()
{
    if (!AreTimersAvailable())
        return nullptr;
    return mResources.Keep<ITimerFactory>(std::make_unique<VRecordingTimerFactory>(mModuleName),
                                          "TimerFactory");
}

void VRecordingComModule::DestroyTimerFactory(ITimerFactory*& iopTimerFactory)
{
    mResources.Destroy(iopTimerFactory);
}

ITransmitter* VRecordingComModule::CreateTransmitter(const VResourceId& id, IBusSystemProxy* pProxy,
                                                     ITimerFactory* pTimerFactory)
{
    if (!Serves(mFamily.mTransmitterTypes, id))
        return nullptr;
    if (mFamily.mpMakeTransmitter)
        return mResources.Keep<ITransmitter>(
            mFamily.mpMakeTransmitter(id, mModuleName, pProxy, pTimerFactory),
            Describe(RecordedKind::kTransmitter, id));
    return MakeEndpoint<ITransmitter>(mResources, mModuleName, id, pProxy, pTimerFactory);
}

IReceiver* VRecordingComModule::CreateReceiver(const VResourceId& id, IBusSystemProxy* pProxy,
                                               ITimerFactory* pTimerFactory)
{
    if (!Serves(mFamily.mReceiverTypes, id))
        return nullptr;
    return MakeEndpoint<IReceiver>(mResources, mModuleName, id, pProxy, pTimerFactory);
}

void VRecordingComModule::DestroyTransmitter(ITransmitter*& iopTransmitter)
{
    mResources.Destroy(iopTransmitter);
}

void VRecordingComModule::DestroyReceiver(IReceiver*& iopReceiver)
{
    mResources.Destroy(iopReceiver);
}
