#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "ConfigFile/VConfigFile.h"

// Which file to read and how: the format by extension or as given, and ECU variants for ODX; "-"
// reads JSON from standard input.
struct VInput
{
    std::string mPath;
    VConfigFileOptions mOptions;
};

// The configuration of the file, or nothing after the reason was written to errors.
std::optional<VSubnetComParamConfigColl> LoadConfig(const VInput& input, std::ostream& errors);
