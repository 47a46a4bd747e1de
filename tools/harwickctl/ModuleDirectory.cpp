/*
 * Finds the com module directory from the path of the running executable, so the current working
 * directory plays no part. A platform-specific lookup supplies that path, two candidate
 * directories are derived from it, and the first that exists is returned.
 */
#include "ModuleDirectory.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <vector>

#include "Platform/HarwickWindows.h"
#endif

namespace
{

// Empty when the system does not tell.
std::filesystem::path ExecutablePath()
{
#ifdef _WIN32
    std::vector<wchar_t> path(MAX_PATH);
    for (;;)
    {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::filesystem::path();
        // A length equal to the buffer's size means the path was cut off, so the buffer is doubled
        // and the call repeated: 260, 520, 1040 characters.
        if (length < path.size())
            return std::filesystem::path(std::wstring(path.data(), length));
        path.resize(2 * path.size());
    }
#else
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable;
#endif
}

} // namespace

std::string FindDefaultModuleDirectory()
{
    const std::filesystem::path executable = ExecutablePath();
    if (executable.empty())
        return "";
    // The first parent_path drops the file name, the second its directory: /opt/x/bin/tool gives
    // /opt/x, so /opt/x/modules is tried first.
    const std::filesystem::path parent = executable.parent_path().parent_path();
    for (const std::filesystem::path& candidate :
         {parent / "modules", parent / "lib" / "harwick" / "modules"})
        if (IsDirectory(candidate.u8string()))
            return candidate.lexically_normal().u8string();
    return "";
}

bool IsDirectory(const std::string& path)
{
    // With an error code passed in, a path that cannot be examined counts as no directory instead
    // of throwing.
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::u8path(path), error);
}
