#pragma once

#include "DiagCom/IDiagComManager.h"
#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/LinkingBuilder.h"
#include "Platform/HarwickWindows.h"
#include "Utility/VYAString.h"

class IComModule;

namespace HarwickManager
{

/// A builder for FlexRay networks that a host hands to the director: the bus-system proxy, the
/// timer factory and "FrNw" resources through the FlexRay network module, AUTOSAR FlexRay
/// transport-protocol resources through their module, and the diagnostic channels through the
/// manager. Modules are loaded on first need; the destructor gives the timer factory back and
/// unloads them, so the builder must outlive everything it built.
///
/// Every destroy operation leaves alone a null pointer, which the director holds for a type this
/// builder does not serve or for a resource a failed build never made; a resource whose module
/// this builder never loaded is reported through the assertion and left alone.
///
/// The lock covers single resource operations (channels, transmitters, receivers and every
/// destroy), not a whole network build: BuildBusSystemProxy, BuildLink and GetTimerFactory run
/// without it, so one network is built and torn down from one thread at a time.
class HARWICKMANAGER_API VKestStandardFlexRayBuilder : public VLinkingBuilder
{
public:
    /// Makes the channels through the manager, which must outlive the builder; the proxy is told
    /// the application name when it is built.
    VKestStandardFlexRayBuilder(IDiagComManager& diagComManager, const char* applName);
    /// Gives the timer factory back and unloads the modules the builder loaded.
    ~VKestStandardFlexRayBuilder() override;

    /// Deleted: a copy would give back the same timer factory and unload the same modules twice.
    VKestStandardFlexRayBuilder(const VKestStandardFlexRayBuilder&) = delete;
    /// Deleted, as the copy constructor.
    VKestStandardFlexRayBuilder& operator=(const VKestStandardFlexRayBuilder&) = delete;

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
    /// Made by the network module at the first call and owned by the builder.
    ITimerFactory* GetTimerFactory() override;

private:
    // Lets the tests see whether mLock is held.
    friend class VBuilderLockAccess;

    CRITICAL_SECTION mLock;
    IDiagComManager* mpDiagComManager;
    IComModule* mpTolmachModule;
    IComModule* mpSkerryModule;
    ITimerFactory* mpTimerFactory;
    VYAString mApplName;
};

} // namespace HarwickManager
