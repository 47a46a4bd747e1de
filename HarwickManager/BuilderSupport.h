// What the two standard builders do alike. Not exported: the builders call it from their sources.
// Whatever reports is handed the location of the builder's own statement, so that each builder's
// records carry its own source file.
#pragma once

#include "ComModule/IComModule.h"
#include "DiagCom/IDiagComManager.h"
#include "HarwickManager/BuilderVocabulary.h"
#include "HarwickManager/INetworkHandle.h"
#include "HarwickManager/Reporting.h"
#include "Platform/HarwickWindows.h"
#include "Timer/ITimerFactory.h"
#include "Topology/VResourceId.h"

namespace HarwickManager
{
namespace BuilderSupport
{

// Holds a builder's lock for one operation. Inline, unlike the utility library's guard: every
// resource is built and destroyed under the lock, and the operation then enters and leaves it
// without two more calls into another library.
class VLockScope
{
public:
    explicit VLockScope(CRITICAL_SECTION& lock) : mLock(lock) { EnterCriticalSection(&mLock); }
    ~VLockScope() { LeaveCriticalSection(&mLock); }

    VLockScope(const VLockScope&) = delete;
    VLockScope& operator=(const VLockScope&) = delete;

private:
    CRITICAL_SECTION& mLock;
};

enum EInitialize
{
    eWithoutInitialize,
    eInitializeAfterLoad
};

// A module file as one operation loads it, and the message with which that operation fails when
// the file cannot be loaded.
struct VModuleFile
{
    const char* mFileName;
    EInitialize mInitialize;
    const char* mFailureMessage;
};

// How a builder serves one kind of resource, its transmitters or its receivers: its rows of the
// served-types table, and the file from which the operation loads the proxy module when it needs
// it first.
struct VResourceKind
{
    Vocabulary::VMakerRows mRows; // Vocabulary::RowsOf the builder and the kind
    VModuleFile mProxyModuleFile;
    const char* mProxyModuleName; // as a record names it when it is missing
};

enum EDeinitialize
{
    eWithoutDeinitialize,
    eDeinitializeFirst
};

// Loads the file into iopModule unless a module is there already; only a module loaded here gets
// its Initialize, and only when the file asks for it. A failed load leaves the member null, so
// that the next need tries again, and is a fatal error with the file's message; a failed
// Initialize unloads the module again and passes its exception on.
IComModule& Load(IComModule*& iopModule, const VModuleFile& file,
                 const Reporting::VSourceLocation& location);

// Inline, as every resource's build asks for its module.
inline IComModule& LoadOnFirstNeed(IComModule*& iopModule, const VModuleFile& file,
                                   const Reporting::VSourceLocation& location)
{
    if (iopModule != NULL)
        return *iopModule;
    return Load(iopModule, file, location);
}

// A destroy call for a resource whose module was never loaded is a host's broken contract: it
// names the module in a record, fails the assertion and answers false.
bool ReportNotLoaded(const IComModule* pModule, const char* moduleName,
                     const Reporting::VSourceLocation& location);

inline bool IsLoadedToDestroy(const IComModule* pModule, const char* moduleName,
                              const Reporting::VSourceLocation& location)
{
    return pModule != NULL || ReportNotLoaded(pModule, moduleName, location);
}

// Gives a proxy whose Initialize failed back to its module. A failing Deinitialize does not keep
// the proxy from its module, and its exception is dropped for the one being handled.
void ReleaseNewProxy(IComModule& module, IBusSystemProxy*& iopProxy, EDeinitialize deinitialize);

void UnloadIfLoaded(IComModule*& iopModule);

// The module's new proxy, not yet initialised; a fatal error when the module offers none.
IBusSystemProxy* CreateBusSystemProxy(IComModule& module, const VResourceId& id,
                                      INetworkHandle& network,
                                      const Reporting::VSourceLocation& location);

// The manager's channel for an id of type "Phys" or "Func"; a fatal error for any other type.
IDiagChannelPhys* BuildDiagChannelPhys(IDiagComManager& manager, const VResourceId& id,
                                       INetworkHandle& network,
                                       const Reporting::VSourceLocation& location);
IDiagChannelFunc* BuildDiagChannelFunc(IDiagComManager& manager, const VResourceId& id,
                                       INetworkHandle& network,
                                       const Reporting::VSourceLocation& location);

// Gives a channel back to the manager under the builder's lock; a null channel is left alone
// without the lock.
template <class TChannel>
void DestroyDiagChannel(CRITICAL_SECTION& lock, IDiagComManager& manager, TChannel*& iopChannel)
{
    if (iopChannel == NULL)
        return;
    VLockScope lockScope(lock);
    manager.DestroyDiagChannel(iopChannel);
}

// The builder's timer factory, made by the module on the first call (which loads the module as
// the file says); a fatal error when the module has no timers.
ITimerFactory* TimerFactoryOnFirstNeed(ITimerFactory*& iopFactory, IComModule*& iopModule,
                                       const VModuleFile& file,
                                       const Reporting::VSourceLocation& location);

// Both builders make their "AutosarFrTp" resources with the same module, loaded the same way.
extern const VModuleFile kTolmachModuleFile;
extern const char* const kTolmachModuleName;

// The rows of a builder's kind, for the dispatch on rows known when the builder is compiled.
template <const VResourceKind& kKind> struct VRowsOf
{
    static constexpr const Vocabulary::VMakerRows& kRows = kKind.mRows;
};

template <const VResourceKind& kKind> Vocabulary::EMaker MakerOf(const VResourceId& id)
{
    return Vocabulary::MakerOf<VRowsOf<kKind>>(id.GetType(), [&id] { return id.GetRole(); });
}

// Null for a type without maker; otherwise made by the maker, which is loaded first if need be.
// Inline and for one kind, like the destroy below, so that each builder's operation dispatches on
// the rows of its own kind, which are known when it is compiled.
template <const VResourceKind& kKind, typename TResource>
TResource* Build(TResource* (IComModule::*create)(const VResourceId&, IBusSystemProxy*,
                                                  ITimerFactory*),
                 IComModule*& iopProxyModule, IComModule*& iopTolmachModule, const VResourceId& id,
                 INetworkHandle& network, const Reporting::VSourceLocation& location)
{
    switch (MakerOf<kKind>(id))
    {
    case Vocabulary::eProxyModule:
    {
        IComModule& module = LoadOnFirstNeed(iopProxyModule, kKind.mProxyModuleFile, location);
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

template <const VResourceKind& kKind>
ITransmitter* BuildTransmitter(IComModule*& iopProxyModule, IComModule*& iopTolmachModule,
                               const VResourceId& id, INetworkHandle& network,
                               const Reporting::VSourceLocation& location)
{
    return Build<kKind>(&IComModule::CreateTransmitter, iopProxyModule, iopTolmachModule, id,
                        network, location);
}

template <const VResourceKind& kKind>
IReceiver* BuildReceiver(IComModule*& iopProxyModule, IComModule*& iopTolmachModule,
                         const VResourceId& id, INetworkHandle& network,
                         const Reporting::VSourceLocation& location)
{
    return Build<kKind>(&IComModule::CreateReceiver, iopProxyModule, iopTolmachModule, id, network,
                        location);
}

// "Wrong type", then the assertion.
void ReportWrongType(const Reporting::VSourceLocation& location);

// Gives the resource back to the module that made it, chosen by the resource's own id as the
// build chose it. Null is left alone. A type without maker is a broken contract: "Wrong type",
// then the assertion.
template <const VResourceKind& kKind, typename TResource>
void Destroy(void (IComModule::*destroy)(TResource*&), IComModule* pProxyModule,
             IComModule* pTolmachModule, TResource*& iopResource,
             const Reporting::VSourceLocation& location)
{
    // The director hands back the null it got for a type the builder does not serve.
    if (iopResource == NULL)
        return;
    const Vocabulary::EMaker maker = MakerOf<kKind>(iopResource->GetResourceId());
    if (maker == Vocabulary::eNoMaker)
        return ReportWrongType(location);
    const bool proxyModule = maker == Vocabulary::eProxyModule;
    IComModule* pModule = proxyModule ? pProxyModule : pTolmachModule;
    const char* moduleName = proxyModule ? kKind.mProxyModuleName : kTolmachModuleName;
    if (!IsLoadedToDestroy(pModule, moduleName, location))
        return;
    (pModule->*destroy)(iopResource);
}

template <const VResourceKind& kKind>
void DestroyTransmitter(IComModule* pProxyModule, IComModule* pTolmachModule,
                        ITransmitter*& iopTransmitter, const Reporting::VSourceLocation& location)
{
    Destroy<kKind>(&IComModule::DestroyTransmitter, pProxyModule, pTolmachModule, iopTransmitter,
                   location);
}

template <const VResourceKind& kKind>
void DestroyReceiver(IComModule* pProxyModule, IComModule* pTolmachModule, IReceiver*& iopReceiver,
                     const Reporting::VSourceLocation& location)
{
    Destroy<kKind>(&IComModule::DestroyReceiver, pProxyModule, pTolmachModule, iopReceiver,
                   location);
}

} // namespace BuilderSupport
} // namespace HarwickManager
