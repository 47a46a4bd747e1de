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

// The system's reason why the last Open on this thread failed.
std::string LastOpenError();
// The library (or program) whose code holds the address, as an absolute UTF-8 path; empty when
// the system does not tell.
std::string PathOfBinaryHolding(const void* pAddress);

} // namespace SharedLibrary
