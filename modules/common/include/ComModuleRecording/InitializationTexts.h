#pragma once

#include <string>
#include <vector>

#include "Topology/VSubnetComParamConfigColl.h"

// The bus-system proxies' initialisation texts as the builders compose them, taken apart into
// named fields. A text of another form throws VFatalException, so that a builder's caller learns
// of it as of any failed Initialize.

// The key of the proxy's id, a comma and the address of the run-time environment in unsigned
// decimal, split at the last comma, since a key may hold commas itself: "Key", "RteAddress".
std::vector<VComParam> ParseRteInitialization(const std::string& text);

// "ApplName:" followed by the application name, which may be empty: "ApplName".
std::vector<VComParam> ParseApplInitialization(const std::string& text);

// "Gateway:" followed by the DoIP entity's endpoint, which may be empty: "Gateway".
std::vector<VComParam> ParseGatewayInitialization(const std::string& text);

using VInitializationParser = std::vector<VComParam> (*)(const std::string& text);
