// What the tests ask of the operating system, the same way on every platform.
#pragma once

#include <string>

// Whether the library file at the path is loaded into this process.
bool IsLibraryLoaded(const std::string& path);

// Whether a death test's child ended through abort(): by the abort signal, or on Windows by the
// C runtime's exit code 3.
bool EndedByAbort(int exitStatus);
