#pragma once

#include <string>

#include "ComModule/IComModule.h"

/// @file ComModuleLoaderControl.h
/// Where the com modules come from: the loader behind VDllLoader and its module directory.

/// What VDllLoader reaches: the dynamic loader, or a host's or a test's own.
class IComModuleLoader
{
public:
    /// Nothing is unloaded.
    virtual ~IComModuleLoader();
    /// The module of the file name, or null when it cannot be loaded.
    virtual IComModule* Load(const char* fileName) = 0;
    /// Gives a module it loaded back.
    virtual void Unload(IComModule* pModule) = 0;
};

/// Held by a thread for as long as it is inside a call to an object that a com module made. A
/// tear-down may end such a call and give the module back (IComModuleLoader::Unload) while the
/// thread is still on its way out of the module's code: the dynamic loader then keeps the module's
/// file loaded until the last such call has ended, and releases it there.
class VComModuleCall
{
public:
    /// Counts the call.
    VComModuleCall();
    /// Releases the files of the modules given back during calls, once no call is left.
    ~VComModuleCall();

    VComModuleCall(const VComModuleCall&) = delete;
    VComModuleCall& operator=(const VComModuleCall&) = delete;
};

/// Null restores the dynamic loader. Returns the one replaced.
IComModuleLoader* SetComModuleLoader(IComModuleLoader* pLoader);

/// The dynamic loader itself, for a replacement that only adds to what it does.
IComModuleLoader& DynamicComModuleLoader();

/// The one directory the dynamic loader loads modules from. Until one is set, and again after
/// SetComModuleDirectory(nullptr) or (""), it is the sample modules' directory of the build or
/// install tree this library belongs to (ComModuleDirectoryOfTree). The current directory and the
/// system's library path are never searched; a relative directory is made absolute when it is
/// set. Only bare file names load (no path separator, no drive colon, no "..", no leading dot). Off
/// Windows a name "Name.dll" loads the file "Name.so", so that the Windows module names work
/// unchanged. The module file exports the entry point of ComModule/ComModuleEntryPoint.h; a file
/// that is missing or lacks it yields null, after a trace record (level 0) that names the file,
/// the directory and the reason: "Com module NAME could not be loaded from DIRECTORY: REASON".
void SetComModuleDirectory(const char* directory);
/// The directory in use, whether it exists or not; empty only when this library cannot tell where
/// it lies. Valid until the next SetComModuleDirectory.
const char* GetComModuleDirectory();

/// The sample modules' directory of the tree that holds the library at libraryPath (UTF-8): in a
/// build tree, whose root (the library folder's parent) holds CMakeCache.txt, "ROOT/modules";
/// otherwise the install tree's module directory seen from the library's folder
/// ("harwick/modules", on Windows "../lib/harwick/modules"). Only that one place is named: under
/// /usr, "../modules" would be the kernel's /usr/lib/modules. Empty for an empty path.
std::string ComModuleDirectoryOfTree(const std::string& libraryPath);
