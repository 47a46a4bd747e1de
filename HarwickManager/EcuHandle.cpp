#include "HarwickManager/EcuHandle.h"

#include <cstddef>

#include "HarwickManager/Reporting.h"

namespace HarwickManager
{

IEcuHandle::~IEcuHandle() {}

VEcuHandle::VEcuHandle(const char* name, INetworkHandle* pNetworkHandle)
    : mName(name), mpDiagChannelPhys(NULL), mpNetworkHandle(pNetworkHandle),
      mFuncGroupHandleContainer(), mTransmitters(), mReceivers()
{
}

VEcuHandle::~VEcuHandle() {}

const char* VEcuHandle::GetName()
{
    return mName.c_str();
}

// The channel learns the name of its ECU every time it is set. A null channel only clears the
// one held, as there is nothing to tell.
void VEcuHandle::SetDiagChannelPhys(IDiagChannelPhys* pChannel)
{
    mpDiagChannelPhys = pChannel;
    if (mpDiagChannelPhys == NULL)
        return;
    mpDiagChannelPhys->SetEcuName(mName.c_str());
}

IDiagChannelPhys* VEcuHandle::GetDiagChannelPhys()
{
    return mpDiagChannelPhys;
}

void VEcuHandle::AddFuncGroupHandle(IFuncGroupHandle* pHandle)
{
    mFuncGroupHandleContainer.Add(pHandle);
}

IFuncGroupHandleContainer* VEcuHandle::GetFuncGroupHandles()
{
    return &mFuncGroupHandleContainer;
}

INetworkHandle* VEcuHandle::GetNetworkHandle()
{
    return mpNetworkHandle;
}

void VEcuHandle::AddTransmitter(ITransmitter* pTransmitter)
{
    mTransmitters.Add(pTransmitter);
}

VTransmitterContainer* VEcuHandle::GetTransmitters()
{
    return &mTransmitters;
}

void VEcuHandle::AddReceiver(IReceiver* pReceiver)
{
    mReceivers.Add(pReceiver);
}

VReceiverContainer* VEcuHandle::GetReceivers()
{
    return &mReceivers;
}

} // namespace HarwickManager
