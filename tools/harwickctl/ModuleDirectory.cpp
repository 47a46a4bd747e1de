#include "ModuleDirectory.h"

#include <filesystem>
#include <system_error>

std::string FindDefaultModuleDirectory()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "";
    const std::filesystem::path directory = executable.parent_path();
    for (const std::filesystem::path& candidate :
         {directory.parent_path() / "modules", directory / HARWICK_INSTALLED_MODULE_DIRECTORY})
        if (IsDirectory(candidate.string()))
            return candidate.lexically_normal().string();
    return "";
}

bool IsDirectory(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}
