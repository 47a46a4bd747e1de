/*
 * Stores what belongs to one functional group: its name, channel, network, member ECUs and
 * transmitters. The setters and adders only record pointers, and the getters hand out the stored
 * pointers or the embedded lists themselves, so a caller changes the group through them.
 */
#include "HarwickManager/FuncGroupHandle.h"

#include <cstddef>

#include "HarwickManager/Reporting.h"

namespace HarwickManager
{

IFuncGroupHandle::~IFuncGroupHandle() {}

VFuncGroupHandle::VFuncGroupHandle(const char* name, INetworkHandle* pNetworkHandle)
    : mName(name), mpDiagChannelFunc(NULL), mpNetworkHandle(pNetworkHandle), mEcuHandleContainer(),
      mTransmitters()
{
}

VFuncGroupHandle::~VFuncGroupHandle() {}

const char* VFuncGroupHandle::GetName()
{
    // Points into the handle's own string, so it must not be used after the handle is gone.
    return mName.c_str();
}

// A functional channel learns its member ECUs from the director, so setting it tells it nothing.
void VFuncGroupHandle::SetDiagChannelFunc(IDiagChannelFunc* pChannel)
{
    mpDiagChannelFunc = pChannel;
}

IDiagChannelFunc* VFuncGroupHandle::GetDiagChannelFunc()
{
    return mpDiagChannelFunc;
}

void VFuncGroupHandle::AddEcuHandle(IEcuHandle* pHandle)
{
    // One direction only: the ECU's own list of groups is not touched. Null or repeated handles
    // are added unchecked.
    mEcuHandleContainer.Add(pHandle);
}

IEcuHandleContainer* VFuncGroupHandle::GetEcuHandles()
{
    return &mEcuHandleContainer;
}

INetworkHandle* VFuncGroupHandle::GetNetworkHandle()
{
    return mpNetworkHandle;
}

void VFuncGroupHandle::AddTransmitter(ITransmitter* pTransmitter)
{
    mTransmitters.Add(pTransmitter);
}

VTransmitterContainer* VFuncGroupHandle::GetTransmitters()
{
    return &mTransmitters;
}

} // namespace HarwickManager
