#pragma once

#include "ComModule/IComModule.h"

class VDllLoader
{
public:
    // The module, or null when it cannot be loaded.
    static IComModule* Load(const char* fileName);
    // Releases the module and empties the caller's pointer.
    static void Unload(IComModule*& iopModule);
};
