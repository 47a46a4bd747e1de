#pragma once

#include "DiagCom/VDiagChannel.h"

/// The standard manager's functional channel of a group; made and given back by
/// VDiagComManager.
class VDiagChannelFunc : public IDiagChannelFunc, public VDiagChannel
{
public:
    /// The channel of the resource id, with no members yet.
    explicit VDiagChannelFunc(const VResourceId& id);

    void AddDiagChannelPhys(IDiagChannelPhys* pDiagChannelPhys) override;

    /// The member ECUs' channels, in member order.
    const std::vector<IDiagChannelPhys*>& GetDiagChannelsPhys() const;
    /// Functional, answered by the member ECUs this manager made the channels of.
    VDiagRequest Addressed() const override;

private:
    std::vector<IDiagChannelPhys*> mDiagChannelsPhys;
};
