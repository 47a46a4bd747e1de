#pragma once

#include <map>
#include <mutex>
#include <string>

#include "ComModule/ComModuleLoaderControl.h"

// Loads com module files from the one directory it is given and from nowhere else: neither the
// current directory nor the system's library path is ever searched, and a name that is not a
// bare file name is refused. Off Windows, "Name.dll" is loaded as "Name.so", so that the
// builders' file names work unchanged.
class VDynamicComModuleLoader : public IComModuleLoader
{
public:
    static VDynamicComModuleLoader& Instance();

    IComModule* Load(const char* fileName) override;
    // Deletes the module, then releases its file. A module it did not load is left alone.
    void Unload(IComModule* pModule) override;

    void SetDirectory(const char* directory);
    const char* GetDirectory();

private:
    // Empty when the name is refused or no directory is set.
    std::string PathOf(const char* fileName);

    std::mutex mMutex;
    std::string mDirectory;
    std::map<IComModule*, void*> mHandles;
};
