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

// The one directory the dynamic loader loads modules from; empty until set, and then nothing
// loads.
void SetComModuleDirectory(const char* directory);
const char* GetComModuleDirectory();
