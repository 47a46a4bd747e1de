#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "Request/VDiagRequest.h"
#include "Request/VRequestEngine.h"

// A channel's request in the DoIP module's terms, from the parties' parameters: the target's
// logical address (CP_DoIPLogicalEcuAddress of an ECU, CP_DoIPLogicalFunctionalAddress of a
// group), the members' addresses for a group, P2 from CP_P2Max (or the request's own timeout, which
// bounds the whole request too) and P2* from CP_P2Star, in microseconds; 50 ms and 5 s where the
// target names none. The target's CP_RC78, CP_RC21 and CP_RC23 parameters (Handling, RequestTime,
// CompletionTimeout) over the engine's defaults, and its CP_RepeatReqCountTrans (0 when absent).
// Throws VRequestError (a bad request) for an address that is missing or no number, or a time or
// handling that is none.
VEngineRequest ToEngineRequest(const VDiagRequest& request);

// How long a request's message waits for its acknowledgement: CP_DoIPDiagnosticAckTimeout
// (microseconds) of the target, else of the bus system, else 2 s.
std::chrono::milliseconds AckTimeoutOf(const VRequestParty& target,
                                       const std::vector<VComParam>& busSystem);

// An ECU that answers from a second address as well: CP_DoIPSecondaryLogicalECUResponseAddress
// (0 is none) beside its CP_DoIPLogicalEcuAddress, its own or that of its CP_UniqueRespIdTable
// entry.
struct VResponseAlias
{
    std::uint16_t mSecondary = 0;
    std::uint16_t mPrimary = 0;
};

// The aliases of the request's ECU, or of a functional request's members.
std::vector<VResponseAlias> ResponseAliasesOf(const VDiagRequest& request);

// Microseconds as whole milliseconds, rounded up, so that a short time is never none.
std::chrono::milliseconds ToMilliseconds(unsigned long microseconds);
