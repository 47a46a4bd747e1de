#pragma once

#include <string>

#include "JsonInput.h"

// The one place where a configuration file is opened, for reading its bytes as they are. Throws
// VInputError with the system's reason.
VFile OpenForReading(const std::string& path);
