#pragma once

#include <cstddef>
#include <string>

#include "JsonInput.h"

// The one place where a JSON configuration file is measured and opened, for reading its bytes as
// they are; the path is UTF-8 on every platform. A regular file longer than the limit is refused
// before it is opened; any other kind of file, such as a pipe or a device, is held to the limit
// by VJsonInput as it is read. Throws VInputError with the system's reason.
VFile OpenForReading(const std::string& path, std::size_t maxBytes);
