#pragma once

#include <string>

// Where the running binaries lie; the one place that asks the platform. Both are empty when the
// platform does not tell.

std::string ExecutablePath();

// The shared library, or the executable, whose code or data holds the address.
std::string BinaryPathOf(const void* pAddress);
