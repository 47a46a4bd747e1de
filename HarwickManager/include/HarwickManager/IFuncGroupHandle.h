#pragma once

#include "ComModule/VTransmitterContainer.h"
#include "DiagCom/IDiagChannel.h"
#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/IEcuHandleContainer.h"

namespace HarwickManager
{

class INetworkHandle;

// One functional group of a built network: ECUs addressed together through one functional channel.
class HARWICKMANAGER_API IFuncGroupHandle
{
public:
    IFuncGroupHandle() {}
    virtual ~IFuncGroupHandle();

    virtual const char* GetName() = 0;
    virtual void SetDiagChannelFunc(IDiagChannelFunc* pChannel) = 0;
    virtual IDiagChannelFunc* GetDiagChannelFunc() = 0;
    virtual void AddEcuHandle(IEcuHandle* pHandle) = 0;
    virtual IEcuHandleContainer* GetEcuHandles() = 0;
    virtual INetworkHandle* GetNetworkHandle() = 0;
    virtual void AddTransmitter(ITransmitter* pTransmitter) = 0;
    virtual VTransmitterContainer* GetTransmitters() = 0;
};

} // namespace HarwickManager
