#pragma once

#include "ComModule/VReceiverContainer.h"
#include "ComModule/VTransmitterContainer.h"
#include "DiagCom/IDiagChannel.h"
#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/IFuncGroupHandleContainer.h"

namespace HarwickManager
{

class INetworkHandle;

/// One ECU of a built network: its name, physical channel, transmitters, receivers and the
/// functional groups it belongs to. It owns none of the resources it records.
class HARWICKMANAGER_API IEcuHandle
{
public:
    IEcuHandle() {}
    virtual ~IEcuHandle();

    /// The ECU's name, the key of its node in the topology; valid while the handle lives.
    virtual const char* GetName() = 0;
    /// Stores the channel, which must not be null, and tells it the ECU's name.
    virtual void SetDiagChannelPhys(IDiagChannelPhys* pChannel) = 0;
    /// The physical channel; null until set.
    virtual IDiagChannelPhys* GetDiagChannelPhys() = 0;
    /// Lists a functional group the ECU belongs to.
    virtual void AddFuncGroupHandle(IFuncGroupHandle* pHandle) = 0;
    /// The functional groups the ECU belongs to; owned by the ECU handle.
    virtual IFuncGroupHandleContainer* GetFuncGroupHandles() = 0;
    /// The network handle that made this handle.
    virtual INetworkHandle* GetNetworkHandle() = 0;
    /// Records a transmitter built for the ECU.
    virtual void AddTransmitter(ITransmitter* pTransmitter) = 0;
    /// The transmitters built for the ECU, in topology order.
    virtual VTransmitterContainer* GetTransmitters() = 0;
    /// Records a receiver built for the ECU.
    virtual void AddReceiver(IReceiver* pReceiver) = 0;
    /// The receivers built for the ECU, in topology order.
    virtual VReceiverContainer* GetReceivers() = 0;
};

} // namespace HarwickManager
