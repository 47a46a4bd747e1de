#pragma once

#include <string>
#include <vector>

#include "BuilderKind.h"
#include "Topology/VSubnetComParamConfigColl.h"

// One thing in a configuration that set-up would refuse or quietly not make.
struct VConfigProblem
{
    std::string mPlace; // JSON pointer of the field, such as "/ecus/1/links/0/target"
    std::string mText;  // names the node and the resources by their keys
};

// Resolves links the way the director does (own node only; for sources the channel before the
// transmitters before the receivers, for targets the transmitters before the receivers; the first
// of equal ids; a resource of a type the builder does not serve is never made and matches
// nothing), so that the library's one message "Director could not inter-connect resource." can
// be traced back to its cause. In file order.
std::vector<VConfigProblem> CheckConfig(const VSubnetComParamConfigColl& config,
                                        EBuilderKind builder);
