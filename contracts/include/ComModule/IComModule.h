#pragma once

#include "ComModule/HarwickForward.h"
#include "ComModule/IBusSystemProxy.h"
#include "ComModule/IReceiver.h"
#include "ComModule/ITransmitter.h"
#include "Timer/ITimerFactory.h"
#include "Topology/VResourceId.h"

/// A com module, as the loader hands it out. Slots the library never calls are reserved.
class IComModule
{
public:
    virtual ~IComModule();

    /// Called once by the loader before any other call.
    virtual void Initialize() = 0;
    /// @name Reserved slots
    /// @{
    /** Never called by the library; they keep the table's order. */
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    /// @}
    /// Whether the module makes a bus-system proxy.
    virtual bool IsBusSystemProxyAvailable() = 0;
    /// The proxy of the bus-system node id, owned by the module until DestroyBusSystemProxy.
    virtual IBusSystemProxy* CreateBusSystemProxy(const VResourceId& id,
                                                  HarwickManager::INetworkHandle& network) = 0;
    /// Gives the proxy back and empties iopProxy.
    virtual void DestroyBusSystemProxy(IBusSystemProxy*& iopProxy) = 0;
    /// Whether the module makes a timer factory.
    virtual bool AreTimersAvailable() = 0;
    /// The module's timer factory, owned by the module until DestroyTimerFactory.
    virtual ITimerFactory* CreateTimerFactory() = 0;
    /// Gives the factory back and empties iopTimerFactory.
    virtual void DestroyTimerFactory(ITimerFactory*& iopTimerFactory) = 0;
    /// The transmitter of resource id over the proxy, owned by the module until
    /// DestroyTransmitter; null when the module does not serve the resource's type.
    virtual ITransmitter* CreateTransmitter(const VResourceId& id, IBusSystemProxy* pProxy,
                                            ITimerFactory* pTimerFactory) = 0;
    /// The receiver of resource id over the proxy, owned by the module until DestroyReceiver;
    /// null when the module does not serve the resource's type.
    virtual IReceiver* CreateReceiver(const VResourceId& id, IBusSystemProxy* pProxy,
                                      ITimerFactory* pTimerFactory) = 0;
    /// Gives the transmitter back and empties iopTransmitter.
    virtual void DestroyTransmitter(ITransmitter*& iopTransmitter) = 0;
    /// Gives the receiver back and empties iopReceiver.
    virtual void DestroyReceiver(IReceiver*& iopReceiver) = 0;
};
