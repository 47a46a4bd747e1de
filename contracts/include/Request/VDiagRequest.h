#pragma once

#include <string>
#include <vector>

#include "Topology/VSubnetComParamConfigColl.h"

// A host's diagnostic request as a channel hands it to the transmitter that carries it, and the
// responses that come back. The transmitter reads the addresses and times from the parties'
// communication parameters, so the channel needs to know nothing of the transport.

// An ECU or a functional group by its name and its communication parameters.
struct VRequestParty
{
    std::string mName;
    std::vector<VComParam> mComParams;
};

struct VDiagRequest
{
    VRequestParty mTarget;
    // A functional group's request, which its members answer.
    bool mbFunctional = false;
    std::vector<VRequestParty> mMembers;
    std::vector<unsigned char> mBytes;
    // Replaces the target's CP_P2Max and bounds the whole request when not 0.
    unsigned mTimeoutMs = 0;
};

// One final response: positive, or negative (7F, the service, the code). Responses pending
// (code 0x78) are waited through and never handed out.
struct VDiagResponse
{
    std::string mEcu;
    std::vector<unsigned char> mBytes;
};
