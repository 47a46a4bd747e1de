/*
 * Adds to the recording channel what concerns a single ECU: its receivers and its name.
 */
#pragma once

#include "DiagCom/VDiagChannel.h"

class VDiagChannelPhys : public IDiagChannelPhys, public VDiagChannel
{
public:
    explicit VDiagChannelPhys(const VResourceId& id);

    void LinkReceiver(IReceiver* pReceiver) override;
    void SetEcuName(const char* ecuName) override;

    const std::vector<IReceiver*>& GetLinkedReceivers() const;
    // Points into mEcuName, so a later SetEcuName may invalidate it.
    const char* GetEcuName() const;
    // Named by its ECU once it has one.
    VDiagRequest Addressed() const override;

private:
    std::vector<IReceiver*> mLinkedReceivers;
    VText mEcuName;
};
