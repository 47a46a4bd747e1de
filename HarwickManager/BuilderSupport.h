// What the two standard builders do alike. Not exported: the builders call it from their sources.
// Whatever reports is handed the location of the builder's own statement, so that each builder's
// records carry its own source file.
#pragma once

#include "ComModule/IComModule.h"
#include "DiagCom/IDiagComManager.h"
#include "HarwickManager/BuilderVocabulary.h"
#include "HarwickManager/INetworkHandle.h"
#include "HarwickManager/Reporting.h"
#include "Topology/VResourceId.h"

namespace HarwickManager
{
namespace BuilderSupport
{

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
    const char* mpBuilder; // as the served-types table names it
    Vocabulary::EResource mResource;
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
IComModule& LoadOnFirstNeed(IComModule*& iopModule, const VModuleFile& file,
                            const Reporting::VSourceLocation& location);

// A destroy call for a resource whose module was never loaded is a host's broken contract: it
// names the module in a record, fails the assertion and answers false.
bool IsLoadedToDestroy(const IComModule* pModule, const char* moduleName,
                       const Reporting::VSourceLocation& location);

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

// Null for a type without maker; otherwise made by the maker, which is loaded first if need be.
ITransmitter* BuildTransmitter(const VResourceKind& kind, IComModule*& iopProxyModule,
                               IComModule*& iopTolmachModule, const VResourceId& id,
                               INetworkHandle& network, const Reporting::VSourceLocation& location);
IReceiver* BuildReceiver(const VResourceKind& kind, IComModule*& iopProxyModule,
                         IComModule*& iopTolmachModule, const VResourceId& id,
                         INetworkHandle& network, const Reporting::VSourceLocation& location);

// Gives the resource back to the module that made it, chosen by the resource's own id as the
// build chose it. Null is left alone. A type without maker is a broken contract: "Wrong type",
// then the assertion.
void DestroyTransmitter(const VResourceKind& kind, IComModule* pProxyModule,
                        IComModule* pTolmachModule, ITransmitter*& iopTransmitter,
                        const Reporting::VSourceLocation& location);
void DestroyReceiver(const VResourceKind& kind, IComModule* pProxyModule,
                     IComModule* pTolmachModule, IReceiver*& iopReceiver,
                     const Reporting::VSourceLocation& location);

// Each makes the first resource know the second, and nothing else.
void BuildLink(IDiagChannelPhys& source, IReceiver& target);
void BuildLink(IDiagChannel& source, ITransmitter& target);
void BuildLink(IReceiver& source, IReceiver& target);
void BuildLink(IReceiver& source, ITransmitter& target);
void BuildLink(ITransmitter& source, IReceiver& target);
void BuildLink(ITransmitter& source, ITransmitter& target);

} // namespace BuilderSupport
} // namespace HarwickManager
