#pragma once

#include <vector>

#include "DiagCom/IDiagChannel.h"
#include "Request/IDiagRequestChannel.h"
#include "Topology/VSubnetComParamConfigColl.h"

/// What both kinds of channel of the standard manager record, for a host or a test to read back.
/// A request goes out through the first linked transmitter that carries requests, with the
/// parameters the channel was given.
class VDiagChannel : public virtual IDiagChannel, public IDiagRequestChannel
{
public:
    const VResourceId& GetResourceId() const override;
    void LinkTransmitter(ITransmitter* pTransmitter) override;
    /// The provider is not kept: the parameters for the channel's own key are copied now, and the
    /// linked transmitters that carry requests are told whom the channel addresses.
    void SetComParamProvider(IComParamProvider* pProvider) override;

    /// Throws VRequestError (no transport) when no linked transmitter carries requests.
    std::vector<VDiagResponse> Request(const std::vector<unsigned char>& bytes,
                                       unsigned timeoutMs) override;

    /// Who a request is for, and who answers it, without its bytes. The channel's key names it
    /// here.
    virtual VDiagRequest Addressed() const;

    /// The linked transmitters, in link order.
    const std::vector<ITransmitter*>& GetLinkedTransmitters() const;
    /// The parameters copied by SetComParamProvider.
    const std::vector<VComParam>& GetComParams() const;

protected:
    /// A channel of the resource id, with no links or parameters yet.
    explicit VDiagChannel(const VResourceId& id);

private:
    VResourceId mResourceId;
    std::vector<ITransmitter*> mLinkedTransmitters;
    std::vector<VComParam> mComParams;
};
