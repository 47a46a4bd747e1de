#pragma once

#include <string>

#include "ConfigLoading.h"

// Writes the configuration of the input in the project's JSON format, to standard output or to
// the file outputPath. Exit code 0 when done, 2 for input that cannot be read or an output file
// that cannot be written.
int RunConvert(const VInput& input, const std::string& outputPath);
