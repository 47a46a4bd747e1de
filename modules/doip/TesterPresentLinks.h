#pragma once

#include <vector>

#include "Request/VDiagRequest.h"
#include "Request/VTesterPresentSchedule.h"

// The tester presents the ECUs' ISO 22900-2 parameters ask for, from the addressing of every
// channel of the network (an ECU, or a group with its members): for each ECU with
// CP_TesterPresentHandling 1, CP_TesterPresentMessage (3E 00) every CP_TesterPresentTime
// (2000000 µs), fixed periodic or, with CP_TesterPresentSendType 1, once the link was idle as long;
// to the ECU or, with CP_TesterPresentAddrMode 1, to its functional address (its own
// CP_DoIPLogicalFunctionalAddress, else that of the first group it is a member of), one message
// per functional address and period; with CP_TesterPresentReqRsp 1 (the default) the response is
// awaited and must start with CP_TesterPresentExpPosResp (7E) or CP_TesterPresentExpNegResp
// (7F 3E). The switches are 0 or 1, or their texts in ODX data ("Enabled", "On Idle", ...).
// Throws VRequestError naming the ECU, the parameter and the value it refuses.
VTesterPresentSchedule TesterPresentScheduleOf(const std::vector<VDiagRequest>& addressings);
