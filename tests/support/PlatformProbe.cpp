/*
 * Answers whether a library is loaded and whether a child died by abort, with each platform's own
 * calls.
 */
#include "PlatformProbe.h"

#include <gtest/gtest.h>

#ifdef _WIN32

#include <filesystem>

#include "Platform/HarwickWindows.h"

bool IsLibraryLoaded(const std::string& path)
{
    const std::filesystem::path absolutePath =
        std::filesystem::absolute(std::filesystem::u8path(path));
    return GetModuleHandleW(absolutePath.wstring().c_str()) != nullptr;
}

bool EndedByAbort(int exitStatus)
{
    return testing::ExitedWithCode(3)(exitStatus);
}

#else

#include <csignal>

#include <dlfcn.h>

bool IsLibraryLoaded(const std::string& path)
{
    // RTLD_NOLOAD finds only a library that is already loaded, but a hit adds a reference, which
    // dlclose gives back.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

bool EndedByAbort(int exitStatus)
{
    return testing::KilledBySignal(SIGABRT)(exitStatus);
}

#endif
