#include "HarwickManager/DoIpBuilder.h"

#include <cstddef>
#include <string>

#include "ComModule/VDllLoader.h"
#include "HarwickManager/BuilderSupport.h"
#include "HarwickManager/BuilderVocabulary.h"
#include "HarwickManager/Reporting.h"

namespace HarwickManager
{
namespace
{

using BuilderSupport::VModuleFile;
using BuilderSupport::VResourceKind;

constexpr const char* kDoIpModuleFile = "DoIpModule050.dll";
constexpr const char* kDoIpModuleName = "DoIpModule";

// As with the other builders, only the transmitter and receiver operations initialise the module
// when they are the first to load it.
const VModuleFile kDoIpModuleWithoutInitialize = {
    kDoIpModuleFile, BuilderSupport::eWithoutInitialize, "DoIpModule could not be loaded"};

// Constexpr, because the two tables below are built from it at compile time and then serve as
// template arguments.
constexpr VModuleFile kDoIpModuleForResources = {
    kDoIpModuleFile, BuilderSupport::eInitializeAfterLoad,
    "Builder could not create resource - loading DoIpModule dll failed."};

// Building and destroying a transmitter must name this same constant, so that both work from the
// same rows and the same module.
constexpr VResourceKind kTransmitters = {
    Vocabulary::RowsOf(Vocabulary::kDoIpBuilder, Vocabulary::eTransmitter), kDoIpModuleForResources,
    kDoIpModuleName};

constexpr VResourceKind kReceivers = {
    Vocabulary::RowsOf(Vocabulary::kDoIpBuilder, Vocabulary::eReceiver), kDoIpModuleForResources,
    kDoIpModuleName};

} // namespace

// The manager is kept by pointer and not deleted here, so it must outlive the builder. No module
// is loaded yet.
VDoIpBuilder::VDoIpBuilder(IDiagComManager& diagComManager, const char* gateway)
    : mLock(), mpDiagComManager(&diagComManager), mpDoIpModule(NULL), mpTimerFactory(NULL),
      mGateway(gateway != NULL ? gateway : "")
{
    // Must come before any operation that opens a lock scope on it.
    InitializeCriticalSection(&mLock);
}

// Whatever the module made has been given back through this builder before; the timer factory
// goes back while the module is still loaded.
VDoIpBuilder::~VDoIpBuilder()
{
    // From here on no other operation may run on this builder, as the lock they enter is gone.
    DeleteCriticalSection(&mLock);
    // Without a module there is no timer factory either, since GetTimerFactory loads the module
    // before it asks for one.
    if (mpDoIpModule == NULL)
        return;
    if (mpTimerFactory != NULL)
        mpDoIpModule->DestroyTimerFactory(mpTimerFactory);
    VDllLoader::Unload(mpDoIpModule);
}

// A proxy is made in two steps, creation and then Initialize with the gateway, and the caller
// receives it only after both have succeeded.
IBusSystemProxy* VDoIpBuilder::BuildBusSystemProxy(const VResourceId& id, INetworkHandle& network)
{
    IComModule& module =
        BuilderSupport::LoadOnFirstNeed(mpDoIpModule, kDoIpModuleWithoutInitialize, HARWICK_HERE);
    IBusSystemProxy* pProxy =
        BuilderSupport::CreateBusSystemProxy(module, id, network, HARWICK_HERE);
    // The new proxy is known only to this function until it returns, so a failing Initialize has
    // to give it back here or it would be lost.
    try
    {
        // For a gateway "gw1" the proxy receives "Gateway:gw1". The text is a temporary that ends
        // with this statement, so the pointer is good only during the call.
        pProxy->Initialize((std::string("Gateway:") + mGateway.c_str()).c_str());
    }
    catch (...)
    {
        // The module takes a proxy back only after its Deinitialize.
        BuilderSupport::ReleaseNewProxy(module, pProxy, BuilderSupport::eDeinitializeFirst);
        // The caller sees the original failure, not one of the clean-up.
        throw;
    }
    return pProxy;
}

IDiagChannelPhys* VDoIpBuilder::BuildDiagChannelPhys(const VResourceId& id, INetworkHandle& network)
{
    // The lock covers the use of the shared manager. The module plays no part, so building a
    // channel does not load it.
    BuilderSupport::VLockScope lockScope(mLock);
    return BuilderSupport::BuildDiagChannelPhys(*mpDiagComManager, id, network, HARWICK_HERE);
}

IDiagChannelFunc* VDoIpBuilder::BuildDiagChannelFunc(const VResourceId& id, INetworkHandle& network)
{
    BuilderSupport::VLockScope lockScope(mLock);
    return BuilderSupport::BuildDiagChannelFunc(*mpDiagComManager, id, network, HARWICK_HERE);
}

// Every type this builder serves is the DoIP module's, so the transport-protocol module of the
// other builders stays null and unused.
ITransmitter* VDoIpBuilder::BuildTransmitter(const VResourceId& id, INetworkHandle& network)
{
    BuilderSupport::VLockScope lockScope(mLock);
    IComModule* pNoTolmachModule = NULL;
    // The first transmitter or receiver may be what loads the module, and the lock is held over
    // that as well as over the creation.
    return BuilderSupport::BuildTransmitter<kTransmitters>(mpDoIpModule, pNoTolmachModule, id,
                                                           network, HARWICK_HERE);
}

IReceiver* VDoIpBuilder::BuildReceiver(const VResourceId& id, INetworkHandle& network)
{
    BuilderSupport::VLockScope lockScope(mLock);
    IComModule* pNoTolmachModule = NULL;
    return BuilderSupport::BuildReceiver<kReceivers>(mpDoIpModule, pNoTolmachModule, id, network,
                                                     HARWICK_HERE);
}

// A failed build hands back the null proxy of a network that never got one.
void VDoIpBuilder::DestroyBusSystemProxy(IBusSystemProxy*& iopProxy)
{
    if (iopProxy == NULL)
        return;
    BuilderSupport::VLockScope lockScope(mLock);
    // A proxy can only have come from a loaded module. Without one the function returns and leaves
    // the caller's pointer as it was.
    if (!BuilderSupport::IsLoadedToDestroy(mpDoIpModule, kDoIpModuleName, HARWICK_HERE))
        return;
    iopProxy->Deinitialize();
    mpDoIpModule->DestroyBusSystemProxy(iopProxy);
}

void VDoIpBuilder::DestroyDiagChannel(IDiagChannelFunc*& iopChannel)
{
    BuilderSupport::DestroyDiagChannel(mLock, *mpDiagComManager, iopChannel);
}

void VDoIpBuilder::DestroyDiagChannel(IDiagChannelPhys*& iopChannel)
{
    BuilderSupport::DestroyDiagChannel(mLock, *mpDiagComManager, iopChannel);
}

void VDoIpBuilder::DestroyTransmitter(ITransmitter*& iopTransmitter)
{
    BuilderSupport::VLockScope lockScope(mLock);
    // Unlike proxies and channels, a null transmitter is not filtered out here but passed on to
    // the helper.
    BuilderSupport::DestroyTransmitter<kTransmitters>(mpDoIpModule, NULL, iopTransmitter,
                                                      HARWICK_HERE);
}

void VDoIpBuilder::DestroyReceiver(IReceiver*& iopReceiver)
{
    BuilderSupport::VLockScope lockScope(mLock);
    BuilderSupport::DestroyReceiver<kReceivers>(mpDoIpModule, NULL, iopReceiver, HARWICK_HERE);
}

// A null factory from the module is kept and returned, and asked for again next time.
ITimerFactory* VDoIpBuilder::GetTimerFactory()
{
    return BuilderSupport::TimerFactoryOnFirstNeed(mpTimerFactory, mpDoIpModule,
                                                   kDoIpModuleWithoutInitialize, HARWICK_HERE);
}

} // namespace HarwickManager
