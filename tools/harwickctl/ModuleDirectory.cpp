#include "ModuleDirectory.h"

#include <filesystem>
#include <system_error>

std::string FindDefaultModuleDirectory()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "";
    const std::filesystem::path parent = executable.parent_path().parent_path();
    for (const std::filesystem::path& candidate :
         {parent / "modules", parent / "lib" / "harwick" / "modules"})
        if (IsDirectory(candidate.string()))
            return candidate.lexically_normal().string();
    return "";
}

bool IsDirectory(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}
