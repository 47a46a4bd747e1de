#pragma once

#include "DiagCom/IDiagComManager.h"
#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/LinkingBuilder.h"
#include "Platform/HarwickWindows.h"
#include "Utility/VYAString.h"

class IComModule;

namespace HarwickManager
{

/// A builder for Diagnostics over IP (ISO 13400-2) networks that a host hands to the director.
/// Its one module, "DoIpModule050.dll", makes the bus-system proxy (the connection to one DoIP
/// entity, the gateway), the timer factory, and the transmitters and receivers of type "DoIp",
/// each of which addresses one ECU or functional group behind the gateway; the diagnostic channels
/// of type "Phys" and "Func" come from the manager. The module is loaded on first need; the
/// destructor gives the timer factory back and unloads it, so the builder must outlive
/// everything it built.
///
/// The proxy's initialisation text is "Gateway:" followed by the gateway endpoint given to the
/// constructor, "HOST:PORT", or nothing, in which case the proxy takes the endpoint from the
/// configuration's bus-system parameters when it starts.
///
/// A host sends requests through the channels of the ECU and functional-group handles, which
/// implement IDiagRequestChannel; @ref requests is a whole program that does.
///
/// Null handling, failures and the lock are those of the FlexRay builder: every destroy
/// operation leaves a null pointer alone, a resource whose module this builder never loaded is
/// reported through the assertion, and the lock covers the single resource operations, not
/// BuildBusSystemProxy, BuildLink and GetTimerFactory.
class HARWICKMANAGER_API VDoIpBuilder : public VLinkingBuilder
{
public:
    /// Makes the channels through the manager, which must outlive the builder. gateway: "HOST:PORT"
    /// of the entity, or null or "" for the one the configuration names.
    VDoIpBuilder(IDiagComManager& diagComManager, const char* gateway);
    /// Gives the timer factory back and unloads the module.
    ~VDoIpBuilder() override;

    /// Deleted: a copy would give back the same timer factory and unload the module twice.
    VDoIpBuilder(const VDoIpBuilder&) = delete;
    /// Deleted, as the copy constructor.
    VDoIpBuilder& operator=(const VDoIpBuilder&) = delete;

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
    /// Made by the module at the first call and owned by the builder.
    ITimerFactory* GetTimerFactory() override;

private:
    // Lets the tests see whether mLock is held.
    friend class VBuilderLockAccess;

    CRITICAL_SECTION mLock;
    IDiagComManager* mpDiagComManager;
    IComModule* mpDoIpModule;
    ITimerFactory* mpTimerFactory;
    VYAString mGateway;
};

} // namespace HarwickManager
