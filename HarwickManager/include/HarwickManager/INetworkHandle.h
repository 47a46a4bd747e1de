#pragma once

#include "ComModule/IBusSystemProxy.h"
#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/IEcuHandle.h"
#include "HarwickManager/IEcuHandleContainer.h"
#include "HarwickManager/IFuncGroupHandle.h"
#include "HarwickManager/IFuncGroupHandleContainer.h"
#include "Platform/HarwickWindows.h"
#include "Timer/ITimerFactory.h"
#include "Topology/IComParamProvider.h"

namespace HarwickManager
{

/// One built network: its bus-system proxy, timer factory, ECU and functional-group handles and
/// the network lock.
///
/// The director makes it, fills it and deletes it; a host reaches the network through it. It owns
/// its lists and its lock, but neither the resources nor the handles it lists: every handle is
/// deleted through DestroyEcuHandle or DestroyFuncGroupHandle.
class HARWICKMANAGER_API INetworkHandle
{
public:
    INetworkHandle() {}
    virtual ~INetworkHandle();

    /// Makes an ECU handle with a copy of the name (not null) and lists it.
    virtual IEcuHandle* CreateEcuHandle(const char* name) = 0;
    /// Makes a functional-group handle with a copy of the name (not null) and lists it.
    virtual IFuncGroupHandle* CreateFuncGroupHandle(const char* name) = 0;
    /// Deletes the handle, if any, and empties iopHandle; the list is left as it is.
    virtual void DestroyEcuHandle(IEcuHandle*& iopHandle) = 0;
    /// Deletes the handle, if any, and empties iopHandle; the list is left as it is.
    virtual void DestroyFuncGroupHandle(IFuncGroupHandle*& iopHandle) = 0;
    /// Lists an ECU handle made elsewhere.
    virtual void AddEcuHandle(IEcuHandle* pHandle) = 0;
    /// The network's ECUs, in topology order; never null, owned by the network handle.
    virtual IEcuHandleContainer* GetEcuHandles() = 0;
    /// Lists a functional-group handle made elsewhere.
    virtual void AddFuncGroupHandle(IFuncGroupHandle* pHandle) = 0;
    /// The network's functional groups, in topology order; never null, owned by the network
    /// handle.
    virtual IFuncGroupHandleContainer* GetFuncGroupHandles() = 0;
    /// The network's bus-system proxy; null until set.
    virtual IBusSystemProxy* GetBusSystemProxy() = 0;
    /// Stores the proxy, which stays the builder's to destroy; null clears it.
    virtual void SetBusSystemProxy(IBusSystemProxy* pProxy) = 0;
    /// The timer factory of the network's timed resources; null until set.
    virtual ITimerFactory* GetTimerFactory() = 0;
    /// Stores the timer factory, which stays its maker's.
    virtual void SetTimerFactory(ITimerFactory* pTimerFactory) = 0;
    /// Hands the communication parameters to every ECU's physical channel, every group's
    /// functional channel and then the proxy, which must be set; the provider is not kept.
    virtual void SetComParamProvider(IComParamProvider* pProvider) = 0;
    /// The network lock, which the library itself never enters.
    virtual CRITICAL_SECTION* GetNetworkLock() = 0;
};

} // namespace HarwickManager
