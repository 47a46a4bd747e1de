#pragma once

#include <vector>

#include "ConfigCheck.h"
#include "Topology/VSubnetComParamConfigColl.h"

// The communication parameters whose names no com module reads: neither an ISO 22900-2 name
// ("CP_" and more) nor one of the modules' own (DoIpGateway, ...). They are taken and passed on,
// so that they are told, not refused; each with the closest known name. In file order.
std::vector<VConfigProblem> CheckParameterNames(const VSubnetComParamConfigColl& config);
