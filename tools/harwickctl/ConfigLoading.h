#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "Topology/VSubnetComParamConfigColl.h"

// The configuration of the file, or nothing after the reason was written to errors.
std::optional<VSubnetComParamConfigColl> LoadConfig(const std::string& path, std::ostream& errors);
