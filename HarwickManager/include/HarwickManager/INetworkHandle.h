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

// One built network: its bus-system proxy, timer factory, ECU and functional-group handles and the
// network lock.
class HARWICKMANAGER_API INetworkHandle
{
public:
    INetworkHandle() {}
    virtual ~INetworkHandle();

    virtual IEcuHandle* CreateEcuHandle(const char* name) = 0;
    virtual IFuncGroupHandle* CreateFuncGroupHandle(const char* name) = 0;
    virtual void DestroyEcuHandle(IEcuHandle*& iopHandle) = 0;
    virtual void DestroyFuncGroupHandle(IFuncGroupHandle*& iopHandle) = 0;
    virtual void AddEcuHandle(IEcuHandle* pHandle) = 0;
    virtual IEcuHandleContainer* GetEcuHandles() = 0;
    virtual void AddFuncGroupHandle(IFuncGroupHandle* pHandle) = 0;
    virtual IFuncGroupHandleContainer* GetFuncGroupHandles() = 0;
    virtual IBusSystemProxy* GetBusSystemProxy() = 0;
    virtual void SetBusSystemProxy(IBusSystemProxy* pProxy) = 0;
    virtual ITimerFactory* GetTimerFactory() = 0;
    virtual void SetTimerFactory(ITimerFactory* pTimerFactory) = 0;
    virtual void SetComParamProvider(IComParamProvider* pProvider) = 0;
    virtual CRITICAL_SECTION* GetNetworkLock() = 0;
};

} // namespace HarwickManager
