#pragma once

#include "Request/VDiagRequest.h"
#include "Request/VRequestEngine.h"

// A channel's request in the DoIP module's terms, from the parties' parameters: the target's
// logical address (CP_DoIPLogicalEcuAddress of an ECU, CP_DoIPLogicalFunctionalAddress of a
// group), the members' addresses for a group, P2 from CP_P2Max (or the request's own timeout) and
// P2* from CP_P2Star, in microseconds; 50 ms and 5 s where the target names none. Throws
// VRequestError (a bad request) for an address that is missing or no number.
VEngineRequest ToEngineRequest(const VDiagRequest& request);
