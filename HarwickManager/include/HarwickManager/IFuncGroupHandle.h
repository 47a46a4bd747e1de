#pragma once

#include "ComModule/VTransmitterContainer.h"
#include "DiagCom/IDiagChannel.h"
#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/IEcuHandleContainer.h"

namespace HarwickManager
{

class INetworkHandle;

/// One functional group of a built network: ECUs addressed together through one functional
/// channel. It owns none of the resources it records.
class HARWICKMANAGER_API IFuncGroupHandle
{
public:
    IFuncGroupHandle() {}
    virtual ~IFuncGroupHandle();

    /// The group's name, the key of its node in the topology; valid while the handle lives.
    virtual const char* GetName() = 0;
    /// Stores the functional channel; nothing is called on it.
    virtual void SetDiagChannelFunc(IDiagChannelFunc* pChannel) = 0;
    /// The functional channel; null until set.
    virtual IDiagChannelFunc* GetDiagChannelFunc() = 0;
    /// Lists a member ECU.
    virtual void AddEcuHandle(IEcuHandle* pHandle) = 0;
    /// The member ECUs; owned by the group handle.
    virtual IEcuHandleContainer* GetEcuHandles() = 0;
    /// The network handle that made this handle.
    virtual INetworkHandle* GetNetworkHandle() = 0;
    /// Records a transmitter built for the group.
    virtual void AddTransmitter(ITransmitter* pTransmitter) = 0;
    /// The transmitters built for the group, in topology order.
    virtual VTransmitterContainer* GetTransmitters() = 0;
};

} // namespace HarwickManager
