#pragma once

#include "ComModule/VTransmitterContainer.h"
#include "DiagCom/IDiagChannel.h"
#include "HarwickManager/EcuHandleContainer.h"
#include "HarwickManager/IFuncGroupHandle.h"
#include "Utility/VYAString.h"

namespace HarwickManager
{

// One functional group of a network. It owns its list of member ECUs, but neither the ECUs nor
// its channel or transmitters: those go back through the builder that made them.
class VFuncGroupHandle : public IFuncGroupHandle
{
public:
    VFuncGroupHandle(const char* name, INetworkHandle* pNetworkHandle);
    ~VFuncGroupHandle() override;

    VFuncGroupHandle(const VFuncGroupHandle&) = delete;
    VFuncGroupHandle& operator=(const VFuncGroupHandle&) = delete;

    const char* GetName() override;
    void SetDiagChannelFunc(IDiagChannelFunc* pChannel) override;
    IDiagChannelFunc* GetDiagChannelFunc() override;
    void AddEcuHandle(IEcuHandle* pHandle) override;
    IEcuHandleContainer* GetEcuHandles() override;
    INetworkHandle* GetNetworkHandle() override;
    void AddTransmitter(ITransmitter* pTransmitter) override;
    VTransmitterContainer* GetTransmitters() override;

private:
    VYAString mName;
    IDiagChannelFunc* mpDiagChannelFunc;
    INetworkHandle* mpNetworkHandle;
    // Embedded, as an ECU handle's list of groups is; it lives exactly as long as the handle.
    VEcuHandleContainer mEcuHandleContainer;
    VTransmitterContainer mTransmitters;
};

} // namespace HarwickManager
