#pragma once

#include <string>

// The directory the com modules are loaded from, when none is given: next to the tool, as
// "<exe dir>/../modules" in the build tree or the install tree's module directory relative to the
// tool ("<exe dir>/../lib/harwick/modules" by default), the first that exists. Empty when neither
// does.
std::string FindDefaultModuleDirectory();

bool IsDirectory(const std::string& path);
