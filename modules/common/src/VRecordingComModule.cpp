/*
 * Makes proxies, timer factories, transmitters and receivers as a module family describes them,
 * and owns them until they are destroyed. A Create method first checks that the family offers the
 * resource, then builds it, either through the family's own maker or as a recording class, and
 * hands it to the shared list of live resources. The Destroy methods look the pointer up in that
 * list, and what is left there at the end is reported by the destructor.
 */
#include "ComModuleRecording/VRecordingComModule.h"

#include <algorithm>
#include <cstring>

#include "ComModuleRecording/VRecordingBusSystemProxy.h"
#include "ComModuleRecording/VRecordingEndpoint.h"
#include "ComModuleRecording/VRecordingTimerFactory.h"
#include "LogSink/Log.h"

namespace
{

// Type and role are compared exactly, case included. An entry with type "A" and a null role serves
// "A" in any role; with role "B" it serves "A" only in role "B".
bool Serves(const std::vector<VServedType>& servedTypes, const VResourceId& id)
{
    return std::any_of(servedTypes.begin(), servedTypes.end(),
                       [&id](const VServedType& served)
                       {
                           return std::strcmp(served.mpType, id.GetType()) == 0 &&
                                  (!served.mpRole || std::strcmp(served.mpRole, id.GetRole()) == 0);
                       });
}

// Under the key of the resource's own id, which lives as long as the resource does.
template <typename TInterface, typename TResource>
TInterface* KeepNamed(VLiveResources& resources, std::unique_ptr<TResource> pResource,
                      const char* kind)
{
    // The key is fetched before the move, which leaves pResource empty. The resource must not be
    // null, so a family's maker has to return one.
    const char* key = pResource->GetResourceId().GetKey();
    return resources.Keep<TInterface>(std::move(pResource), kind, key);
}

template <typename TInterface>
TInterface* MakeEndpoint(VLiveResources& resources, const std::string& moduleName,
                         const VResourceId& id, IBusSystemProxy* pProxy,
                         ITimerFactory* pTimerFactory)
{
    auto pEndpoint =
        std::make_unique<VRecordingEndpoint<TInterface>>(id, moduleName, pProxy, pTimerFactory);
    // Read in a statement of its own, because within one call the move could be evaluated before
    // GetKind.
    const char* kind = pEndpoint->GetKind();
    return KeepNamed<TInterface>(resources, std::move(pEndpoint), kind);
}

} // namespace

VRecordingComModule::VRecordingComModule(std::string moduleName, VComModuleFamily family)
    : mModuleName(std::move(moduleName)), mFamily(std::move(family))
{
}

// The reports are written in the body, while the resources and their names still exist. mResources
// is declared last and therefore destroyed first, before mModuleName, to which the recording
// endpoints hold a reference.
VRecordingComModule::~VRecordingComModule()
{
    // Without a log sink only the reports are skipped; the members still delete what is left.
    if (!LoggingIsInitialized())
        return;
    // A forgotten factory of module "Quern050" gives "Quern050: TimerFactory never destroyed", and
    // VTraceLog::NeverDestroyedReports looks for the last two words.
    for (const std::string& description : mResources.Descriptions())
        Log(__FILE__, __LINE__, 0x80000000UL, VLevelError,
            (mModuleName + ": " + description + " never destroyed\n").c_str());
}

// Every resource is ready when it is made; there is nothing to prepare.
void VRecordingComModule::Initialize() {}

bool VRecordingComModule::IsBusSystemProxyAvailable()
{
    // Either a parser or a maker is enough; with both set, CreateBusSystemProxy uses the maker and
    // the parser goes unused.
    return mFamily.mpParseProxyInitialization != nullptr || mFamily.mpMakeProxy != nullptr;
}

IBusSystemProxy* VRecordingComModule::CreateBusSystemProxy(const VResourceId& id,
                                                           HarwickManager::INetworkHandle&)
{
    if (!IsBusSystemProxyAvailable())
        return nullptr;
    if (mFamily.mpMakeProxy)
        return KeepNamed<IBusSystemProxy>(mResources, mFamily.mpMakeProxy(id, mModuleName),
                                          RecordedKind::kBusSystemProxy);
    return KeepNamed<IBusSystemProxy>(
        mResources,
        std::make_unique<VRecordingBusSystemProxy>(
            id, mModuleName, mFamily.mpParseProxyInitialization, mFamily.mbProxyStopThrows),
        RecordedKind::kBusSystemProxy);
}

void VRecordingComModule::DestroyBusSystemProxy(IBusSystemProxy*& iopProxy)
{
    // The lookup goes by the address handed out as IBusSystemProxy. A pointer to another base of
    // the same object may differ, so it has to be converted back first.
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
    // Kept without a name, so its description is the kind alone.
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
    // Checked ahead of the maker, which is therefore asked only for types that the family lists.
    if (!Serves(mFamily.mTransmitterTypes, id))
        return nullptr;
    if (mFamily.mpMakeTransmitter)
        return KeepNamed<ITransmitter>(
            mResources, mFamily.mpMakeTransmitter(id, mModuleName, pProxy, pTimerFactory),
            RecordedKind::kTransmitter);
    return MakeEndpoint<ITransmitter>(mResources, mModuleName, id, pProxy, pTimerFactory);
}

IReceiver* VRecordingComModule::CreateReceiver(const VResourceId& id, IBusSystemProxy* pProxy,
                                               ITimerFactory* pTimerFactory)
{
    if (!Serves(mFamily.mReceiverTypes, id))
        return nullptr;
    // A family has no maker for receivers, so these are recording endpoints in every case.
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
