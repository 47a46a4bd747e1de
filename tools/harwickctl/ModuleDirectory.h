#pragma once

#include <string>

// The directory the com modules are loaded from, when none is given: next to the tool, as
// "<exe dir>/../modules" in the build tree or "<exe dir>/../lib/harwick/modules" once installed,
// the first that exists. Empty when neither does.
std::string FindDefaultModuleDirectory();

bool IsDirectory(const std::string& path);
