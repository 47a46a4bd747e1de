/*
 * The interface between the library and a com module, which makes and destroys its own objects.
 * Transmitters and receivers are created with a bus system proxy and a timer factory, so those two
 * come first.
 */
#pragma once

#include "ComModule/HarwickForward.h"
#include "ComModule/IBusSystemProxy.h"
#include "ComModule/IReceiver.h"
#include "ComModule/ITransmitter.h"
#include "Timer/ITimerFactory.h"
#include "Topology/VResourceId.h"

// A com module, as the loader hands it out. Slots the library never calls are reserved.
class IComModule
{
public:
    virtual ~IComModule();

    // The order of these virtual functions fixes the table that built modules rely on, so none may
    // be moved, inserted or dropped. Reserved slots have empty bodies, so a module need not
    // override them.
    virtual void Initialize() = 0;
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual bool IsBusSystemProxyAvailable() = 0;
    virtual IBusSystemProxy* CreateBusSystemProxy(const VResourceId& id,
                                                  HarwickManager::INetworkHandle& network) = 0;
    // Each Create has its Destroy here, which takes the pointer by reference so that the module
    // can empty it.
    virtual void DestroyBusSystemProxy(IBusSystemProxy*& iopProxy) = 0;
    virtual bool AreTimersAvailable() = 0;
    virtual ITimerFactory* CreateTimerFactory() = 0;
    virtual void DestroyTimerFactory(ITimerFactory*& iopTimerFactory) = 0;
    virtual ITransmitter* CreateTransmitter(const VResourceId& id, IBusSystemProxy* pProxy,
                                            ITimerFactory* pTimerFactory) = 0;
    virtual IReceiver* CreateReceiver(const VResourceId& id, IBusSystemProxy* pProxy,
                                      ITimerFactory* pTimerFactory) = 0;
    virtual void DestroyTransmitter(ITransmitter*& iopTransmitter) = 0;
    virtual void DestroyReceiver(IReceiver*& iopReceiver) = 0;
};
