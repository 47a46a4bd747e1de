#pragma once

#include "DiagCom/VDiagChannel.h"

class VDiagChannelFunc : public IDiagChannelFunc, public VDiagChannel
{
public:
    explicit VDiagChannelFunc(const VResourceId& id);

    void AddDiagChannelPhys(IDiagChannelPhys* pDiagChannelPhys) override;

    const std::vector<IDiagChannelPhys*>& GetDiagChannelsPhys() const;
    // Functional, answered by the member ECUs this manager made the channels of.
    VDiagRequest Addressed() const override;

private:
    std::vector<IDiagChannelPhys*> mDiagChannelsPhys;
};
