#include "HarwickManager/NetworkHandle.h"

#include <cstddef>

#include "HarwickManager/EcuHandle.h"
#include "HarwickManager/FuncGroupHandle.h"
#include "HarwickManager/Reporting.h"

namespace HarwickManager
{
namespace
{

// Walks a list by index, reading its size again before every step. A handle without its channel
// is passed over: there is no channel to take the parameters.
template <typename TContainer, typename THandle, typename TChannel>
void HandToChannels(TContainer* pHandles, TChannel* (THandle::*getChannel)(),
                    IComParamProvider* pProvider)
{
    for (unsigned index = 0; index < pHandles->Size(); ++index)
    {
        TChannel* pChannel = (pHandles->At(index)->*getChannel)();
        if (pChannel != NULL)
            pChannel->SetComParamProvider(pProvider);
    }
}

} // namespace

INetworkHandle::~INetworkHandle() {}

VNetworkHandle::VNetworkHandle()
    : mNetworkLock(), mpEcuHandleContainer(NULL), mpFuncGroupHandleContainer(NULL),
      mpBusSystemProxy(NULL), mpTimerFactory(NULL)
{
    InitializeCriticalSection(&mNetworkLock);
    mpEcuHandleContainer = new VEcuHandleContainer();
    mpFuncGroupHandleContainer = new VFuncGroupHandleContainer();
    mpEcuHandleContainer->KeepNameIndex();
    mpFuncGroupHandleContainer->KeepNameIndex();
}

// The handles, the proxy and the timer factory are destroyed by their makers before this.
VNetworkHandle::~VNetworkHandle()
{
    delete mpEcuHandleContainer;
    mpEcuHandleContainer = NULL;
    delete mpFuncGroupHandleContainer;
    mpFuncGroupHandleContainer = NULL;
    DeleteCriticalSection(&mNetworkLock);
}

IEcuHandle* VNetworkHandle::CreateEcuHandle(const char* name)
{
    VEcuHandle* pHandle = new VEcuHandle(name, this);
    mpEcuHandleContainer->Add(pHandle);
    return pHandle;
}

IFuncGroupHandle* VNetworkHandle::CreateFuncGroupHandle(const char* name)
{
    VFuncGroupHandle* pHandle = new VFuncGroupHandle(name, this);
    mpFuncGroupHandleContainer->Add(pHandle);
    return pHandle;
}

// The list keeps the pointer, so that the tear-down can go on walking it by index.
void VNetworkHandle::DestroyEcuHandle(IEcuHandle*& iopHandle)
{
    delete iopHandle;
    iopHandle = NULL;
}

void VNetworkHandle::DestroyFuncGroupHandle(IFuncGroupHandle*& iopHandle)
{
    delete iopHandle;
    iopHandle = NULL;
}

void VNetworkHandle::AddEcuHandle(IEcuHandle* pHandle)
{
    mpEcuHandleContainer->Add(pHandle);
}

IEcuHandleContainer* VNetworkHandle::GetEcuHandles()
{
    return mpEcuHandleContainer;
}

void VNetworkHandle::AddFuncGroupHandle(IFuncGroupHandle* pHandle)
{
    mpFuncGroupHandleContainer->Add(pHandle);
}

IFuncGroupHandleContainer* VNetworkHandle::GetFuncGroupHandles()
{
    return mpFuncGroupHandleContainer;
}

IBusSystemProxy* VNetworkHandle::GetBusSystemProxy()
{
    return mpBusSystemProxy;
}

void VNetworkHandle::SetBusSystemProxy(IBusSystemProxy* pProxy)
{
    mpBusSystemProxy = pProxy;
}

ITimerFactory* VNetworkHandle::GetTimerFactory()
{
    return mpTimerFactory;
}

void VNetworkHandle::SetTimerFactory(ITimerFactory* pTimerFactory)
{
    mpTimerFactory = pTimerFactory;
}

// Channels take the parameters before the proxy, ECUs before functional groups. The provider is
// not kept: each receiver takes what it needs during the call.
void VNetworkHandle::SetComParamProvider(IComParamProvider* pProvider)
{
    HARWICK_ASSERT(mpBusSystemProxy != NULL);
    HandToChannels(mpEcuHandleContainer, &IEcuHandle::GetDiagChannelPhys, pProvider);
    HandToChannels(mpFuncGroupHandleContainer, &IFuncGroupHandle::GetDiagChannelFunc, pProvider);
    // The assertion report may return.
    if (mpBusSystemProxy == NULL)
        return;
    mpBusSystemProxy->SetComParamProvider(pProvider);
}

CRITICAL_SECTION* VNetworkHandle::GetNetworkLock()
{
    return &mNetworkLock;
}

void VNetworkHandle::ReserveHandles(unsigned ecuCount, unsigned funcGroupCount)
{
    mpEcuHandleContainer->Reserve(ecuCount);
    mpFuncGroupHandleContainer->Reserve(funcGroupCount);
}

void VNetworkHandle::ForgetEcuHandle(IEcuHandle* pHandle)
{
    mpEcuHandleContainer->RemoveEvery(pHandle);
}

void VNetworkHandle::ForgetFuncGroupHandle(IFuncGroupHandle* pHandle)
{
    mpFuncGroupHandleContainer->RemoveEvery(pHandle);
}

} // namespace HarwickManager
