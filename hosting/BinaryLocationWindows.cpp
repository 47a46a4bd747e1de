/*
 * Finds the path on disk of the running program, or of the module that holds a given address, as
 * UTF-8 text, and gives "" when Windows cannot tell.
 */
#include "BinaryLocation.h"

#include <filesystem>

#include "Platform/HarwickWindows.h"

namespace
{

std::string ModulePath(HMODULE module)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    // A length equal to the buffer size means the path was cut short, so it counts as a failure
    // too.
    if (length == 0 || length == MAX_PATH)
        return "";
    return std::filesystem::path(path).u8string();
}

} // namespace

std::string ExecutablePath()
{
    return ModulePath(nullptr);
}

std::string BinaryPathOf(const void* pAddress)
{
    HMODULE module = nullptr;
    // The reference count is left unchanged, so the handle needs no FreeLibrary.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(pAddress), &module))
        return "";
    return ModulePath(module);
}
