#pragma once

#include <string>
#include <vector>

#include "ConfigFile/VConfigFile.h"

// The one seam between the configuration files and the ODX reader, which a build may leave out:
// OdxReading.cpp reads ODX data, NoOdxReading.cpp refuses it. Both throw VConfigFileError.
VSubnetComParamConfigColl ReadOdxData(const std::string& path, EConfigFormat format,
                                      const VConfigFileOptions& options);
// PDX archives, or directories of them, read as one vehicle.
VSubnetComParamConfigColl ReadPdxArchives(const std::vector<std::string>& paths,
                                          const VConfigFileOptions& options);
bool OdxReaderBuiltIn();
