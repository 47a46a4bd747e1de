#pragma once

#include "ComModule/VReceiverContainer.h"
#include "ComModule/VTransmitterContainer.h"
#include "DiagCom/IDiagChannel.h"
#include "HarwickManager/FuncGroupHandleContainer.h"
#include "HarwickManager/IEcuHandle.h"
#include "Utility/VYAString.h"

namespace HarwickManager
{

// One ECU of a network. It owns its list of functional groups, but neither the groups nor its
// channel, transmitters or receivers: those go back through the builder that made them.
class VEcuHandle : public IEcuHandle
{
public:
    VEcuHandle(const char* name, INetworkHandle* pNetworkHandle);
    ~VEcuHandle() override;

    VEcuHandle(const VEcuHandle&) = delete;
    VEcuHandle& operator=(const VEcuHandle&) = delete;

    const char* GetName() override;
    void SetDiagChannelPhys(IDiagChannelPhys* pChannel) override;
    IDiagChannelPhys* GetDiagChannelPhys() override;
    void AddFuncGroupHandle(IFuncGroupHandle* pHandle) override;
    IFuncGroupHandleContainer* GetFuncGroupHandles() override;
    INetworkHandle* GetNetworkHandle() override;
    void AddTransmitter(ITransmitter* pTransmitter) override;
    VTransmitterContainer* GetTransmitters() override;
    void AddReceiver(IReceiver* pReceiver) override;
    VReceiverContainer* GetReceivers() override;

private:
    VYAString mName;
    IDiagChannelPhys* mpDiagChannelPhys;
    INetworkHandle* mpNetworkHandle;
    // Embedded, so that an ECU costs one allocation fewer; it lives exactly as long as the handle.
    VFuncGroupHandleContainer mFuncGroupHandleContainer;
    VTransmitterContainer mTransmitters;
    VReceiverContainer mReceivers;
};

} // namespace HarwickManager
