#pragma once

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
