#pragma once

#include "ComModule/IComModule.h"

/// Loads com modules by file name from the com modules' directory ("Quern050.dll" loads
/// Quern050.so off Windows); see SetComModuleDirectory.
class VDllLoader
{
public:
    /// The module, or null when it cannot be loaded.
    static IComModule* Load(const char* fileName);
    /// Releases the module and empties the caller's pointer.
    static void Unload(IComModule*& iopModule);
};
