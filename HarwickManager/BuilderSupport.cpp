#include "HarwickManager/BuilderSupport.h"

#include <cstddef>

#include "ComModule/VDllLoader.h"
#include "HarwickManager/BuilderVocabulary.h"
#include "HarwickManager/Reporting.h"

namespace HarwickManager
{
namespace BuilderSupport
{
namespace
{

const char* const kCouldNotCreate = "Builder could not create resource.";

// Both builders make their "AutosarFrTp" resources with the same module, loaded the same way.
const VModuleFile kTolmachModuleFile = {
    "TolmachModule.dll", eInitializeAfterLoad,
    "Builder could not create resource - loading FlexRay TP ComModule dll failed."};
const char* const kTolmachModuleName = "TolmachModule";

// A module whose Initialize failed is not kept, so that the next need loads and initialises it
// afresh instead of using it uninitialised.
void InitializeOrUnload(IComModule*& iopModule)
{
    try
    {
        iopModule->Initialize();
    }
    catch (...)
    {
        VDllLoader::Unload(iopModule);
        throw;
    }
}

bool IsOfType(const VResourceId& id, const char* type)
{
    return Vocabulary::IsWord(id.GetType(), type);
}

Vocabulary::EMaker MakerOf(const VResourceKind& kind, const VResourceId& id)
{
    return Vocabulary::MakerOf(kind.mpBuilder, kind.mResource, id.GetType(), id.GetRole());
}

template <typename TResource>
TResource*
Build(TResource* (IComModule::*create)(const VResourceId&, IBusSystemProxy*, ITimerFactory*),
      const VResourceKind& kind, IComModule*& iopProxyModule, IComModule*& iopTolmachModule,
      const VResourceId& id, INetworkHandle& network, const Reporting::VSourceLocation& location)
{
    switch (MakerOf(kind, id))
    {
    case Vocabulary::eProxyModule:
    {
        IComModule& module = LoadOnFirstNeed(iopProxyModule, kind.mProxyModuleFile, location);
        return (module.*create)(id, network.GetBusSystemProxy(), NULL);
    }
    case Vocabulary::eTolmachModule:
    {
        IComModule& module = LoadOnFirstNeed(iopTolmachModule, kTolmachModuleFile, location);
        return (module.*create)(id, NULL, network.GetTimerFactory());
    }
    case Vocabulary::eNoMaker:
        break;
    }
    return NULL;
}

template <typename TResource>
void Destroy(void (IComModule::*destroy)(TResource*&), const VResourceKind& kind,
             IComModule* pProxyModule, IComModule* pTolmachModule, TResource*& iopResource,
             const Reporting::VSourceLocation& location)
{
    // The director hands back the null it got for a type the builder does not serve.
    if (iopResource == NULL)
        return;
    const Vocabulary::EMaker maker = MakerOf(kind, iopResource->GetResourceId());
    if (maker == Vocabulary::eNoMaker)
    {
        HARWICK_TRACE_AT(location, VLevelError, "Wrong type");
        HARWICK_ASSERT_AT(location, false);
        return;
    }
    const bool proxyModule = maker == Vocabulary::eProxyModule;
    IComModule* pModule = proxyModule ? pProxyModule : pTolmachModule;
    const char* moduleName = proxyModule ? kind.mProxyModuleName : kTolmachModuleName;
    if (!IsLoadedToDestroy(pModule, moduleName, location))
        return;
    (pModule->*destroy)(iopResource);
}

} // namespace

IComModule& LoadOnFirstNeed(IComModule*& iopModule, const VModuleFile& file,
                            const Reporting::VSourceLocation& location)
{
    if (iopModule != NULL)
        return *iopModule;
    iopModule = VDllLoader::Load(file.mFileName);
    if (iopModule == NULL)
        HARWICK_FATAL_AT(location, file.mFailureMessage);
    if (file.mInitialize == eInitializeAfterLoad)
        InitializeOrUnload(iopModule);
    return *iopModule;
}

bool IsLoadedToDestroy(const IComModule* pModule, const char* moduleName,
                       const Reporting::VSourceLocation& location)
{
    if (pModule != NULL)
        return true;
    HARWICK_TRACE_AT(location, VLevelError, moduleName << " not loaded");
    HARWICK_ASSERT_AT(location, pModule != NULL);
    return false;
}

void ReleaseNewProxy(IComModule& module, IBusSystemProxy*& iopProxy, EDeinitialize deinitialize)
{
    try
    {
        if (deinitialize == eDeinitializeFirst)
            iopProxy->Deinitialize();
    }
    catch (...)
    {
        // The caller gets the exception of the failed Initialize, the cause.
    }
    module.DestroyBusSystemProxy(iopProxy);
}

void UnloadIfLoaded(IComModule*& iopModule)
{
    if (iopModule != NULL)
        VDllLoader::Unload(iopModule);
}

IBusSystemProxy* CreateBusSystemProxy(IComModule& module, const VResourceId& id,
                                      INetworkHandle& network,
                                      const Reporting::VSourceLocation& location)
{
    if (!module.IsBusSystemProxyAvailable())
        HARWICK_FATAL_AT(location, "BusSystemProxy not available");
    return module.CreateBusSystemProxy(id, network);
}

IDiagChannelPhys* BuildDiagChannelPhys(IDiagComManager& manager, const VResourceId& id,
                                       INetworkHandle& network,
                                       const Reporting::VSourceLocation& location)
{
    if (!IsOfType(id, Vocabulary::kPhys))
        HARWICK_FATAL_AT(location, kCouldNotCreate);
    return manager.CreateDiagChannelPhys(id, network);
}

IDiagChannelFunc* BuildDiagChannelFunc(IDiagComManager& manager, const VResourceId& id,
                                       INetworkHandle& network,
                                       const Reporting::VSourceLocation& location)
{
    if (!IsOfType(id, Vocabulary::kFunc))
        HARWICK_FATAL_AT(location, kCouldNotCreate);
    return manager.CreateDiagChannelFunc(id, network);
}

ITransmitter* BuildTransmitter(const VResourceKind& kind, IComModule*& iopProxyModule,
                               IComModule*& iopTolmachModule, const VResourceId& id,
                               INetworkHandle& network, const Reporting::VSourceLocation& location)
{
    return Build(&IComModule::CreateTransmitter, kind, iopProxyModule, iopTolmachModule, id,
                 network, location);
}

IReceiver* BuildReceiver(const VResourceKind& kind, IComModule*& iopProxyModule,
                         IComModule*& iopTolmachModule, const VResourceId& id,
                         INetworkHandle& network, const Reporting::VSourceLocation& location)
{
    return Build(&IComModule::CreateReceiver, kind, iopProxyModule, iopTolmachModule, id, network,
                 location);
}

void DestroyTransmitter(const VResourceKind& kind, IComModule* pProxyModule,
                        IComModule* pTolmachModule, ITransmitter*& iopTransmitter,
                        const Reporting::VSourceLocation& location)
{
    Destroy(&IComModule::DestroyTransmitter, kind, pProxyModule, pTolmachModule, iopTransmitter,
            location);
}

void DestroyReceiver(const VResourceKind& kind, IComModule* pProxyModule,
                     IComModule* pTolmachModule, IReceiver*& iopReceiver,
                     const Reporting::VSourceLocation& location)
{
    Destroy(&IComModule::DestroyReceiver, kind, pProxyModule, pTolmachModule, iopReceiver,
            location);
}

void BuildLink(IDiagChannelPhys& source, IReceiver& target)
{
    source.LinkReceiver(&target);
}

void BuildLink(IDiagChannel& source, ITransmitter& target)
{
    source.LinkTransmitter(&target);
}

void BuildLink(IReceiver& source, IReceiver& target)
{
    source.LinkReceiver(&target);
}

void BuildLink(IReceiver& source, ITransmitter& target)
{
    source.LinkTransmitter(&target);
}

void BuildLink(ITransmitter& source, IReceiver& target)
{
    source.LinkReceiver(&target);
}

void BuildLink(ITransmitter& source, ITransmitter& target)
{
    source.LinkTransmitter(&target);
}

} // namespace BuilderSupport
} // namespace HarwickManager
