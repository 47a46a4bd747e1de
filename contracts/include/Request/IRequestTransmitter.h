#pragma once

#include <vector>

#include "Request/VDiagRequest.h"

/// A transmitter that carries requests, beside ITransmitter, whose table belongs to the modules'
/// contract. A channel finds it among its linked transmitters with dynamic_cast.
class IRequestTransmitter
{
public:
    virtual ~IRequestTransmitter();

    /// Blocks until every party that may answer did, or its time is over. Throws VRequestError.
    virtual std::vector<VDiagResponse> Request(const VDiagRequest& request) = 0;

    /// Whom its channel's requests address, without bytes: the ECU, or the group and its members,
    /// with their parameters, so that what the transport does on its own (tester present) is
    /// known at set-up. Called by the channel's SetComParamProvider, again with each provider.
    virtual void SetAddressing(const VDiagRequest& addressed) = 0;
};
