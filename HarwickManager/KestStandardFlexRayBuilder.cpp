#include "HarwickManager/KestStandardFlexRayBuilder.h"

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

// The network module is whichever of its files the first need loads; only the transmitter and
// receiver operations initialise it.
const VModuleFile kSkerryModuleForProxy = {"Skerry.dll", BuilderSupport::eWithoutInitialize,
                                           "SkerryModule could not be loaded"};
// Counts only when GetTimerFactory is the first to need the module. Once BuildBusSystemProxy has
// loaded Skerry.dll, a request for timers goes to that module and this file name plays no part.
const VModuleFile kSkerryModuleForTimers = {
    "SkerryModule050.dll", BuilderSupport::eWithoutInitialize, "SkerryModule could not be loaded"};

constexpr const char* kSkerryModuleName = "SkerryModule";

// Serves both BuildTransmitter and DestroyTransmitter, so that building and taking back work from
// the same rows. It is a template argument there and therefore has to be known at compile time.
constexpr VResourceKind kTransmitters = {
    Vocabulary::RowsOf(Vocabulary::kFlexRayBuilder, Vocabulary::eTransmitter),
    {"SkerryModule050.dll", BuilderSupport::eInitializeAfterLoad,
     "Builder could not create resource - loading SkerryModule dll failed."},
    kSkerryModuleName};

constexpr VResourceKind kReceivers = {
    Vocabulary::RowsOf(Vocabulary::kFlexRayBuilder, Vocabulary::eReceiver),
    {"SkerryModule.dll", BuilderSupport::eInitializeAfterLoad,
     "Builder could not create resource."},
    kSkerryModuleName};

// The network module takes a proxy back only after its Deinitialize, and also when that fails, so
// that the proxy is not lost; the caller is told of that first failure.
void DeinitializeAndDestroy(IComModule& module, IBusSystemProxy*& iopProxy)
{
    // Only Deinitialize stands inside this try. An exception from the ordinary destroy call at the
    // end leaves directly and does not lead to a second destroy of the same proxy.
    try
    {
        iopProxy->Deinitialize();
    }
    catch (...)
    {
        try
        {
            module.DestroyBusSystemProxy(iopProxy);
        }
        catch (...)
        {
            // The Deinitialize that failed first is the cause.
        }
        // The inner handler has ended by now, so this rethrows the exception of Deinitialize, not
        // one from the destroy call.
        throw;
    }
    module.DestroyBusSystemProxy(iopProxy);
}

} // namespace

// Keeps the manager's address without owning it, so the manager has to outlive the builder. The
// application name is only stored here; the module learns it when a proxy is initialised.
VKestStandardFlexRayBuilder::VKestStandardFlexRayBuilder(IDiagComManager& diagComManager,
                                                         const char* applName)
    : mLock(), mpDiagComManager(&diagComManager), mpTolmachModule(NULL), mpSkerryModule(NULL),
      mpTimerFactory(NULL), mApplName(applName)
{
    // Has to come before any method opens a lock scope on mLock; the value-initialised member
    // alone is not a usable critical section.
    InitializeCriticalSection(&mLock);
}

// Whatever the modules made has been given back through this builder before; the timer factory
// goes back to the network module while that is still loaded.
VKestStandardFlexRayBuilder::~VKestStandardFlexRayBuilder()
{
    // No other thread may still be inside a method of this builder. The clean-up below calls the
    // modules without taking the lock.
    DeleteCriticalSection(&mLock);
    if (mpSkerryModule != NULL)
    {
        if (mpTimerFactory != NULL)
            mpSkerryModule->DestroyTimerFactory(mpTimerFactory);
        VDllLoader::Unload(mpSkerryModule);
    }
    BuilderSupport::UnloadIfLoaded(mpTolmachModule);
}

IBusSystemProxy* VKestStandardFlexRayBuilder::BuildBusSystemProxy(const VResourceId& id,
                                                                  INetworkHandle& network)
{
    IComModule& module =
        BuilderSupport::LoadOnFirstNeed(mpSkerryModule, kSkerryModuleForProxy, HARWICK_HERE);
    IBusSystemProxy* pProxy =
        BuilderSupport::CreateBusSystemProxy(module, id, network, HARWICK_HERE);
    try
    {
        // The name travels as tagged text: the application name Tester arrives as ApplName:Tester.
        // The string is a temporary, so the pointer is valid only until Initialize returns.
        pProxy->Initialize((std::string("ApplName:") + mApplName.c_str()).c_str());
    }
    catch (...)
    {
        // The network module takes a proxy back only after its Deinitialize.
        BuilderSupport::ReleaseNewProxy(module, pProxy, BuilderSupport::eDeinitializeFirst);
        throw;
    }
    return pProxy;
}

IDiagChannelPhys* VKestStandardFlexRayBuilder::BuildDiagChannelPhys(const VResourceId& id,
                                                                    INetworkHandle& network)
{
    BuilderSupport::VLockScope lockScope(mLock);
    return BuilderSupport::BuildDiagChannelPhys(*mpDiagComManager, id, network, HARWICK_HERE);
}

IDiagChannelFunc* VKestStandardFlexRayBuilder::BuildDiagChannelFunc(const VResourceId& id,
                                                                    INetworkHandle& network)
{
    BuilderSupport::VLockScope lockScope(mLock);
    return BuilderSupport::BuildDiagChannelFunc(*mpDiagComManager, id, network, HARWICK_HERE);
}

ITransmitter* VKestStandardFlexRayBuilder::BuildTransmitter(const VResourceId& id,
                                                            INetworkHandle& network)
{
    BuilderSupport::VLockScope lockScope(mLock);
    return BuilderSupport::BuildTransmitter<kTransmitters>(mpSkerryModule, mpTolmachModule, id,
                                                           network, HARWICK_HERE);
}

IReceiver* VKestStandardFlexRayBuilder::BuildReceiver(const VResourceId& id,
                                                      INetworkHandle& network)
{
    BuilderSupport::VLockScope lockScope(mLock);
    return BuilderSupport::BuildReceiver<kReceivers>(mpSkerryModule, mpTolmachModule, id, network,
                                                     HARWICK_HERE);
}

// A failed build hands back the null proxy of a network that never got one.
void VKestStandardFlexRayBuilder::DestroyBusSystemProxy(IBusSystemProxy*& iopProxy)
{
    if (iopProxy == NULL)
        return;
    BuilderSupport::VLockScope lockScope(mLock);
    // Without a loaded module nothing can take the proxy, so the method returns and leaves
    // iopProxy as it was.
    if (!BuilderSupport::IsLoadedToDestroy(mpSkerryModule, kSkerryModuleName, HARWICK_HERE))
        return;
    DeinitializeAndDestroy(*mpSkerryModule, iopProxy);
}

void VKestStandardFlexRayBuilder::DestroyDiagChannel(IDiagChannelFunc*& iopChannel)
{
    BuilderSupport::DestroyDiagChannel(mLock, *mpDiagComManager, iopChannel);
}

void VKestStandardFlexRayBuilder::DestroyDiagChannel(IDiagChannelPhys*& iopChannel)
{
    BuilderSupport::DestroyDiagChannel(mLock, *mpDiagComManager, iopChannel);
}

void VKestStandardFlexRayBuilder::DestroyTransmitter(ITransmitter*& iopTransmitter)
{
    BuilderSupport::VLockScope lockScope(mLock);
    BuilderSupport::DestroyTransmitter<kTransmitters>(mpSkerryModule, mpTolmachModule,
                                                      iopTransmitter, HARWICK_HERE);
}

void VKestStandardFlexRayBuilder::DestroyReceiver(IReceiver*& iopReceiver)
{
    BuilderSupport::VLockScope lockScope(mLock);
    BuilderSupport::DestroyReceiver<kReceivers>(mpSkerryModule, mpTolmachModule, iopReceiver,
                                                HARWICK_HERE);
}

// A null factory from the module is kept and returned, and asked for again next time.
ITimerFactory* VKestStandardFlexRayBuilder::GetTimerFactory()
{
    return BuilderSupport::TimerFactoryOnFirstNeed(mpTimerFactory, mpSkerryModule,
                                                   kSkerryModuleForTimers, HARWICK_HERE);
}

} // namespace HarwickManager
