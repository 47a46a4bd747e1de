#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Request/CodeHandling.h"
#include "Topology/VSubnetComParamConfigColl.h"

/// The value of the named parameter, written as the configurations write numbers: "0x" and hex, or
/// decimal. Nothing when the parameter is absent; VRequestError (a bad request) when its value is
/// no number or above maximum, with the owner's name and the parameter's in the message.
std::optional<unsigned long> FindComParamNumber(const std::vector<VComParam>& comParams,
                                                const char* name, unsigned long maximum,
                                                const std::string& owner);

/// The handling parameter of a negative response code (CP_RC78Handling for code "78"): 0, 1 or 2,
/// or ISO 22900-2's texts "Disabled", "Continue until RC78 timeout", "Continue unlimited".
/// Nothing when absent; VRequestError (a bad request) for another value.
std::optional<ECodeHandling> FindComParamHandling(const std::vector<VComParam>& comParams,
                                                  const char* code, const std::string& owner);
