#include "HarwickManager/KestStandardRteBuilder.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "HarwickManager/BuilderSupport.h"
#include "HarwickManager/BuilderVocabulary.h"
#include "HarwickManager/Reporting.h"

namespace HarwickManager
{
namespace
{

using BuilderSupport::VModuleFile;
using BuilderSupport::VResourceKind;

// The compact transport-protocol module is whichever of its files the first need loads; only the
// transmitter and receiver operations initialise it.
const VModuleFile kQuernModuleForProxy = {"Quern050.dll", BuilderSupport::eWithoutInitialize,
                                          "Quern module could not be loaded"};

// Shared by both tables and by DestroyBusSystemProxy, so that they name the module alike whichever
// file was loaded.
constexpr const char* kQuernModuleName = "Quern module";

constexpr VResourceKind kTransmitters = {
    Vocabulary::RowsOf(Vocabulary::kRteBuilder, Vocabulary::eTransmitter),
    {"Quern050.dll", BuilderSupport::eInitializeAfterLoad,
     "Builder could not create resource - loading ComModule dll failed."},
    kQuernModuleName};

// The file counts only if a receiver operation is the first to need the module: after a proxy was
// built from Quern050.dll, receivers use that module and Quern040.dll is not loaded.
constexpr VResourceKind kReceivers = {
    Vocabulary::RowsOf(Vocabulary::kRteBuilder, Vocabulary::eReceiver),
    {"Quern040.dll", BuilderSupport::eInitializeAfterLoad, "Builder could not create resource."},
    kQuernModuleName};

// The only way the module learns the RTE: its address in decimal, 0 when none was set.
std::string ProxyText(const VResourceId& id, const Quern::RTE* pRte)
{
    // Key Net1 with an RTE at 0x1000 gives "Net1,4096", and "Net1,0" without one. The cast goes
    // through uintptr_t because that type holds a whole pointer in 32-bit and 64-bit builds alike.
    return std::string(id.GetKey()) + "," + std::to_string(reinterpret_cast<std::uintptr_t>(pRte));
}

} // namespace

VKestStandardRteBuilder::VKestStandardRteBuilder(IDiagComManager& diagComManager)
    : mLock(), mpDiagComManager(&diagComManager), mpQuernModule(NULL), mpTolmachModule(NULL),
      mpRte(NULL), mpTimerFactory(NULL)
{
    InitializeCriticalSection(&mLock);
}

// Whatever the modules made has been given back through this builder before.
VKestStandardRteBuilder::~VKestStandardRteBuilder()
{
    DeleteCriticalSection(&mLock);
    // The timer factory is left alone, because it came in through SetTimerFactory and was not made
    // by a module of this builder.
    BuilderSupport::UnloadIfLoaded(mpQuernModule);
    BuilderSupport::UnloadIfLoaded(mpTolmachModule);
}

// Keeps only the address, so the object has to stay alive and in place while a proxy built with it
// is in use. A later call reaches only proxies built afterwards; earlier ones were initialised
// with the previous address.
void VKestStandardRteBuilder::SetRte(Quern::RTE& rte)
{
    mpRte = &rte;
}

// Null until SetRte has been called.
Quern::RTE* VKestStandardRteBuilder::GetRte()
{
    return mpRte;
}

void VKestStandardRteBuilder::SetTimerFactory(ITimerFactory& timerFactory)
{
    mpTimerFactory = &timerFactory;
}

IBusSystemProxy* VKestStandardRteBuilder::BuildBusSystemProxy(const VResourceId& id,
                                                              INetworkHandle& network)
{
    IComModule& module =
        BuilderSupport::LoadOnFirstNeed(mpQuernModule, kQuernModuleForProxy, HARWICK_HERE);
    IBusSystemProxy* pProxy =
        BuilderSupport::CreateBusSystemProxy(module, id, network, HARWICK_HERE);
    // Until the return only this method holds the proxy, so a failed Initialize must hand it back
    // to the module before the exception goes on; otherwise it would be lost.
    try
    {
        pProxy->Initialize(ProxyText(id, mpRte).c_str());
    }
    catch (...)
    {
        // The module takes a proxy back without Deinitialize.
        BuilderSupport::ReleaseNewProxy(module, pProxy, BuilderSupport::eWithoutDeinitialize);
        throw;
    }
    return pProxy;
}

IDiagChannelPhys* VKestStandardRteBuilder::BuildDiagChannelPhys(const VResourceId& id,
                                                                INetworkHandle& network)
{
    BuilderSupport::VLockScope lockScope(mLock);
    return BuilderSupport::BuildDiagChannelPhys(*mpDiagComManager, id, network, HARWICK_HERE);
}

IDiagChannelFunc* VKestStandardRteBuilder::BuildDiagChannelFunc(const VResourceId& id,
                                                                INetworkHandle& network)
{
    BuilderSupport::VLockScope lockScope(mLock);
    return BuilderSupport::BuildDiagChannelFunc(*mpDiagComManager, id, network, HARWICK_HERE);
}

ITransmitter* VKestStandardRteBuilder::BuildTransmitter(const VResourceId& id,
                                                        INetworkHandle& network)
{
    BuilderSupport::VLockScope lockScope(mLock);
    return BuilderSupport::BuildTransmitter<kTransmitters>(mpQuernModule, mpTolmachModule, id,
                                                           network, HARWICK_HERE);
}

IReceiver* VKestStandardRteBuilder::BuildReceiver(const VResourceId& id, INetworkHandle& network)
{
    BuilderSupport::VLockScope lockScope(mLock);
    return BuilderSupport::BuildReceiver<kReceivers>(mpQuernModule, mpTolmachModule, id, network,
                                                     HARWICK_HERE);
}

// A failed build hands back the null proxy of a network that never got one.
void VKestStandardRteBuilder::DestroyBusSystemProxy(IBusSystemProxy*& iopProxy)
{
    if (iopProxy == NULL)
        return;
    BuilderSupport::VLockScope lockScope(mLock);
    if (!BuilderSupport::IsLoadedToDestroy(mpQuernModule, kQuernModuleName, HARWICK_HERE))
        return;
    // Goes to the module without a Deinitialize, in line with the way BuildBusSystemProxy releases
    // a proxy that failed to initialise.
    mpQuernModule->DestroyBusSystemProxy(iopProxy);
}

void VKestStandardRteBuilder::DestroyDiagChannel(IDiagChannelFunc*& iopChannel)
{
    BuilderSupport::DestroyDiagChannel(mLock, *mpDiagComManager, iopChannel);
}

void VKestStandardRteBuilder::DestroyDiagChannel(IDiagChannelPhys*& iopChannel)
{
    BuilderSupport::DestroyDiagChannel(mLock, *mpDiagComManager, iopChannel);
}

void VKestStandardRteBuilder::DestroyTransmitter(ITransmitter*& iopTransmitter)
{
    BuilderSupport::VLockScope lockScope(mLock);
    // Uses the same table and the same two module pointers as BuildTransmitter, so the two calls
    // have to be changed together.
    BuilderSupport::DestroyTransmitter<kTransmitters>(mpQuernModule, mpTolmachModule,
                                                      iopTransmitter, HARWICK_HERE);
}

void VKestStandardRteBuilder::DestroyReceiver(IReceiver*& iopReceiver)
{
    BuilderSupport::VLockScope lockScope(mLock);
    BuilderSupport::DestroyReceiver<kReceivers>(mpQuernModule, mpTolmachModule, iopReceiver,
                                                HARWICK_HERE);
}

ITimerFactory* VKestStandardRteBuilder::GetTimerFactory()
{
    // The assertion report may return; the caller then receives null.
    HARWICK_ASSERT(mpTimerFactory != NULL);
    return mpTimerFactory;
}

} // namespace HarwickManager
