#pragma once

#include <string>

// Whether this process has the module file of moduleName in directory loaded, without loading it.
bool IsModuleLoaded(const std::string& directory, const std::string& moduleName);
