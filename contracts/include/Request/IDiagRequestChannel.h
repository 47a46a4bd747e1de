#pragma once

#include <vector>

#include "Request/VDiagRequest.h"

/// What a host sends requests through: an ECU's physical channel or a functional group's
/// functional channel, reached from the channel with dynamic_cast. Beside IDiagChannel, whose
/// table belongs to the managers' contract.
class IDiagRequestChannel
{
public:
    virtual ~IDiagRequestChannel();

    /// The final responses: the ECU's one, or those of the group's members that answered in time,
    /// in member order; none when the request suppresses its positive response. timeoutMs 0 keeps
    /// the target's CP_P2Max. Throws VRequestError; safe from several threads at once.
    virtual std::vector<VDiagResponse> Request(const std::vector<unsigned char>& bytes,
                                               unsigned timeoutMs) = 0;
};
