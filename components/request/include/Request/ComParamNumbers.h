#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Topology/VSubnetComParamConfigColl.h"

// The value of the named parameter, written as the configurations write numbers: "0x" and hex, or
// decimal. Nothing when the parameter is absent; VRequestError (a bad request) when its value is
// no number or above maximum, with the owner's name and the parameter's in the message.
std::optional<unsigned long> FindComParamNumber(const std::vector<VComParam>& comParams,
                                                const char* name, unsigned long maximum,
                                                const std::string& owner);
