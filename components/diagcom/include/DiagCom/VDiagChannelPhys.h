#pragma once

#include "DiagCom/VDiagChannel.h"

/// The standard manager's physical channel of an ECU; made and given back by VDiagComManager.
class VDiagChannelPhys : public IDiagChannelPhys, public VDiagChannel
{
public:
    /// The channel of the resource id, with no links or ECU name yet.
    explicit VDiagChannelPhys(const VResourceId& id);

    void LinkReceiver(IReceiver* pReceiver) override;
    void SetEcuName(const char* ecuName) override;

    /// The linked receivers, in link order.
    const std::vector<IReceiver*>& GetLinkedReceivers() const;
    /// The name SetEcuName gave, or "".
    const char* GetEcuName() const;
    /// Named by its ECU once it has one.
    VDiagRequest Addressed() const override;

private:
    std::vector<IReceiver*> mLinkedReceivers;
    VText mEcuName;
};
