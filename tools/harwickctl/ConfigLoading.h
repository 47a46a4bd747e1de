#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ConfigFile/VConfigFile.h"

// Which file to read and how: the format by extension or as given, and ECU variants for ODX; "-"
// reads JSON from standard input. Further PDX archives, or directories of them, are read with
// the first as one vehicle.
struct VInput
{
    std::string mPath;
    std::vector<std::string> mMorePaths;
    VConfigFileOptions mOptions;
};

// The files as messages name them: "a.pdx", or "a.pdx, b.pdx and c.pdx".
std::string NameOf(const VInput& input);

// The configuration of the file, or nothing after the reason was written to errors.
std::optional<VSubnetComParamConfigColl> LoadConfig(const VInput& input, std::ostream& errors);
