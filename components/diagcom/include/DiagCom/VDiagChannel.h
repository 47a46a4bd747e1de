#pragma once

#include <vector>

#include "DiagCom/IDiagChannel.h"
#include "Topology/VSubnetComParamConfigColl.h"

// What both kinds of channel of the standard manager record, for a host or a test to read back.
class VDiagChannel : public virtual IDiagChannel
{
public:
    const VResourceId& GetResourceId() const override;
    void LinkTransmitter(ITransmitter* pTransmitter) override;
    // The provider is not kept: the parameters for the channel's own key are copied now.
    void SetComParamProvider(IComParamProvider* pProvider) override;

    const std::vector<ITransmitter*>& GetLinkedTransmitters() const;
    const std::vector<VComParam>& GetComParams() const;

protected:
    explicit VDiagChannel(const VResourceId& id);

private:
    VResourceId mResourceId;
    std::vector<ITransmitter*> mLinkedTransmitters;
    std::vector<VComParam> mComParams;
};
