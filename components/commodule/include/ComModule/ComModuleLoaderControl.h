#pragma once

#include "ComModule/IComModule.h"

// What VDllLoader reaches.
class IComModuleLoader
{
public:
    virtual ~IComModuleLoader();
    virtual IComModule* Load(const char* fileName) = 0;
    virtual void Unload(IComModule* pModule) = 0;
};

// Null restores the dynamic loader. Returns the one replaced.
IComModuleLoader* SetComModuleLoader(IComModuleLoader* pLoader);

// The dynamic loader itself, for a replacement that only adds to what it does.
IComModuleLoader& DynamicComModuleLoader();

// The one directory the dynamic loader loads modules from; empty until set, and then nothing
// loads. The current directory and the system's library path are never searched; a relative
// directory is made absolute when it is set. Only bare file names load (no path separator, no
// drive colon, no "..", no leading dot). Off Windows a name "Name.dll" loads the file "Name.so",
// so that the Windows module names work unchanged. The module file exports the entry point of
// ComModule/ComModuleEntryPoint.h; a file that is missing or lacks it yields null.
void SetComModuleDirectory(const char* directory);
// Valid until the next SetComModuleDirectory.
const char* GetComModuleDirectory();
