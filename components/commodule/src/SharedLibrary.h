#pragma once

#include <string>

#include "ComModule/ComModuleEntryPoint.h"

// The operating system's shared-library calls, fenced here so that the loader itself stays
// portable. A handle is null when the library could not be opened.
namespace SharedLibrary
{

void* Open(const std::string& absolutePath);
// Null when the library does not export the entry point.
HarwickCreateComModuleFunction FindEntryPoint(void* handle);
void Close(void* handle);

} // namespace SharedLibrary
