#pragma once

#include <string>

// Has the com modules loaded from the given directory or, when none is given (""), from the
// loader's own default, the sample modules of the build or install tree the libraries belong
// to. Returns what is wrong when that directory does not exist, "" when it does; howToGive names,
// for that text, how a user gives one.
std::string UseModuleDirectory(const std::string& given, const std::string& howToGive);
