#pragma once

#include <string>
#include <vector>

#include "Topology/VSubnetComParamConfigColl.h"

// A host's diagnostic request as a channel hands it to the transmitter that carries it, and the
// responses that come back. The transmitter reads the addresses and times from the parties'
// communication parameters, so the channel needs to know nothing of the transport.

/// An ECU or a functional group by its name and its communication parameters.
struct VRequestParty
{
    std::string mName;                 ///< the name of the ECU or group
    std::vector<VComParam> mComParams; ///< its addresses and times
};

/// A request to one ECU, or to a functional group and its members.
struct VDiagRequest
{
    VRequestParty mTarget; ///< the ECU or group the request goes to
    /// A functional group's request, which its members answer.
    bool mbFunctional = false;
    /// A functional request's members, whose responses are awaited.
    std::vector<VRequestParty> mMembers;
    std::vector<unsigned char> mBytes; ///< the UDS request, service first
    /// Replaces the target's CP_P2Max and bounds the whole request when not 0.
    unsigned mTimeoutMs = 0;
};

/// One final response: positive, or negative (7F, the service, the code). Responses pending
/// (code 0x78) are waited through and never handed out.
struct VDiagResponse
{
    std::string mEcu;                  ///< the name of the ECU that answered
    std::vector<unsigned char> mBytes; ///< the response, from its service identifier on
};
