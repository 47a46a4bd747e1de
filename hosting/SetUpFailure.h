#pragma once

#include <string>

#include "BuilderKind.h"
#include "Topology/VSubnetComParamConfigColl.h"
#include "TraceLog.h"
#include "Utility/VException.h"

// "set-up failed: ..." as the trace log describes it, then what the configuration check finds:
// the library names one cause for every link it cannot make, the check names the link.
std::string DescribeSetUpFailure(const VTraceLog& log, const VException& exception,
                                 const VSubnetComParamConfigColl& config, EBuilderKind builder);
