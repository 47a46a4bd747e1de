#pragma once

#include "DiagCom/IDiagComManager.h"
#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/LinkingBuilder.h"
#include "Platform/HarwickWindows.h"

class IComModule;

namespace Quern
{
class RTE;
}

namespace HarwickManager
{

/// The builder of the library's own set-up: the bus-system proxy, ISO-TP transmitters and
/// receivers and UUDT receivers on CAN through the compact transport-protocol module, AUTOSAR
/// FlexRay transport-protocol resources through their module, and the diagnostic channels through
/// the manager. Modules are loaded on first need and unloaded by the destructor, so the builder
/// must outlive everything it built.
///
/// Every destroy operation leaves alone a null pointer, which the director holds for a type this
/// builder does not serve or for a resource a failed build never made; a resource whose module
/// this builder never loaded is reported through the assertion and left alone.
///
/// The lock covers single resource operations (channels, transmitters, receivers and every
/// destroy), not a whole network build: BuildBusSystemProxy, BuildLink and GetTimerFactory run
/// without it, so one network is built and torn down from one thread at a time.
class HARWICKMANAGER_API VKestStandardRteBuilder : public VLinkingBuilder
{
public:
    /// Makes the channels through the manager, which must outlive the builder.
    explicit VKestStandardRteBuilder(IDiagComManager& diagComManager);
    /// Unloads the modules the builder loaded.
    ~VKestStandardRteBuilder() override;

    /// Deleted: a copy would unload the same modules twice.
    VKestStandardRteBuilder(const VKestStandardRteBuilder&) = delete;
    /// Deleted, as the copy constructor.
    VKestStandardRteBuilder& operator=(const VKestStandardRteBuilder&) = delete;

    /// The compact transport-protocol run-time environment; the proxy learns its address through
    /// its initialisation text. Set it before the first BuildBusSystemProxy.
    void SetRte(Quern::RTE& rte);
    /// The run-time environment set, or null.
    Quern::RTE* GetRte();
    /// The timer factory GetTimerFactory hands out; not owned. Set it before the first network
    /// build.
    void SetTimerFactory(ITimerFactory& timerFactory);

    IBusSystemProxy* BuildBusSystemProxy(const VResourceId& id, INetworkHandle& network) override;
    IDiagChannelPhys* BuildDiagChannelPhys(const VResourceId& id, INetworkHandle& network) override;
    IDiagChannelFunc* BuildDiagChannelFunc(const VResourceId& id, INetworkHandle& network) override;
    ITransmitter* BuildTransmitter(const VResourceId& id, INetworkHandle& network) override;
    IReceiver* BuildReceiver(const VResourceId& id, INetworkHandle& network) override;
    void DestroyBusSystemProxy(IBusSystemProxy*& iopProxy) override;
    void DestroyDiagChannel(IDiagChannelFunc*& iopChannel) override;
    void DestroyDiagChannel(IDiagChannelPhys*& iopChannel) override;
    void DestroyTransmitter(ITransmitter*& iopTransmitter) override;
    void DestroyReceiver(IReceiver*& iopReceiver) override;
    ITimerFactory* GetTimerFactory() override;

private:
    // Lets the tests see whether mLock is held.
    friend class VBuilderLockAccess;

    CRITICAL_SECTION mLock;
    IDiagComManager* mpDiagComManager;
    IComModule* mpQuernModule;
    IComModule* mpTolmachModule;
    Quern::RTE* mpRte;
    ITimerFactory* mpTimerFactory;
};

} // namespace HarwickManager
