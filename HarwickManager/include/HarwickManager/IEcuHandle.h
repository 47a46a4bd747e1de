#pragma once

#include "ComModule/VReceiverContainer.h"
#include "ComModule/VTransmitterContainer.h"
#include "DiagCom/IDiagChannel.h"
#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/IFuncGroupHandleContainer.h"

namespace HarwickManager
{

class INetworkHandle;

// One ECU of a built network.
class HARWICKMANAGER_API IEcuHandle
{
public:
    IEcuHandle() {}
    virtual ~IEcuHandle();

    virtual const char* GetName() = 0;
    // The channel must not be null.
    virtual void SetDiagChannelPhys(IDiagChannelPhys* pChannel) = 0;
    virtual IDiagChannelPhys* GetDiagChannelPhys() = 0;
    virtual void AddFuncGroupHandle(IFuncGroupHandle* pHandle) = 0;
    virtual IFuncGroupHandleContainer* GetFuncGroupHandles() = 0;
    virtual INetworkHandle* GetNetworkHandle() = 0;
    virtual void AddTransmitter(ITransmitter* pTransmitter) = 0;
    virtual VTransmitterContainer* GetTransmitters() = 0;
    virtual void AddReceiver(IReceiver* pReceiver) = 0;
    virtual VReceiverContainer* GetReceivers() = 0;
};

} // namespace HarwickManager
