#pragma once

#include "HarwickManager/EcuHandleContainer.h"
#include "HarwickManager/FuncGroupHandleContainer.h"
#include "HarwickManager/INetworkHandle.h"
#include "Platform/HarwickWindows.h"

namespace HarwickManager
{

// One built network. It owns its two lists and its lock; the handles it creates, the proxy and
// the timer factory outlive it unless their makers destroy them.
class VNetworkHandle : public INetworkHandle
{
public:
    VNetworkHandle();
    ~VNetworkHandle() override;

    VNetworkHandle(const VNetworkHandle&) = delete;
    VNetworkHandle& operator=(const VNetworkHandle&) = delete;

    IEcuHandle* CreateEcuHandle(const char* name) override;
    IFuncGroupHandle* CreateFuncGroupHandle(const char* name) override;
    void DestroyEcuHandle(IEcuHandle*& iopHandle) override;
    void DestroyFuncGroupHandle(IFuncGroupHandle*& iopHandle) override;
    void AddEcuHandle(IEcuHandle* pHandle) override;
    IEcuHandleContainer* GetEcuHandles() override;
    void AddFuncGroupHandle(IFuncGroupHandle* pHandle) override;
    IFuncGroupHandleContainer* GetFuncGroupHandles() override;
    IBusSystemProxy* GetBusSystemProxy() override;
    void SetBusSystemProxy(IBusSystemProxy* pProxy) override;
    ITimerFactory* GetTimerFactory() override;
    void SetTimerFactory(ITimerFactory* pTimerFactory) override;
    void SetComParamProvider(IComParamProvider* pProvider) override;
    CRITICAL_SECTION* GetNetworkLock() override;

    // Room for the handles of a topology of that size; not part of the interface.
    void ReserveHandles(unsigned ecuCount, unsigned funcGroupCount);
    // Takes every entry of the handle out of its list, wherever it stands; not part of the
    // interface.
    void ForgetEcuHandle(IEcuHandle* pHandle);
    void ForgetFuncGroupHandle(IFuncGroupHandle* pHandle);

private:
    CRITICAL_SECTION mNetworkLock;
    VEcuHandleContainer* mpEcuHandleContainer;
    VFuncGroupHandleContainer* mpFuncGroupHandleContainer;
    IBusSystemProxy* mpBusSystemProxy;
    ITimerFactory* mpTimerFactory;
};

} // namespace HarwickManager
