#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ComModule/ComModuleLoaderControl.h"

// Loads com module files from the one directory it is given, or by default its tree's, and from
// nowhere else: neither the
// current directory nor the system's library path is ever searched, and a name that is not a
// bare file name is refused. Off Windows, "Name.dll" is loaded as "Name.so", so that the
// builders' file names work unchanged.
class VDynamicComModuleLoader : public IComModuleLoader
{
public:
    static VDynamicComModuleLoader& Instance();

    IComModule* Load(const char* fileName) override;
    // Deletes the module, then releases its file, or, while a thread is inside a call to a
    // module's object, leaves that to the last such call's end. A module it did not load is left
    // alone.
    void Unload(IComModule* pModule) override;

    // A VComModuleCall's start and end.
    void EnterCall();
    void LeaveCall();

    // Null or "": the tree's own module directory again.
    void SetDirectory(const char* directory);
    const char* GetDirectory();

private:
    // The module, or null with the reason in failure.
    IComModule* LoadFrom(const std::string& directory, const std::string& name,
                         std::string& failure);
    // Under the lock.
    const std::string& Directory();

    std::mutex mMutex;
    bool mbDirectoryChosen = false;
    std::string mDirectory;
    std::map<IComModule*, void*> mHandles;
    std::size_t mCallsInside = 0;
    // Files of modules given back while a call was inside; released when the last call ends.
    std::vector<void*> mClosing;
};
