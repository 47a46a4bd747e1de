#include "ModuleDirectory.h"

#include <filesystem>
#include <system_error>

std::string FindModuleDirectoryBeside(const std::string& binaryPath)
{
    if (binaryPath.empty())
        return "";
    // The build tree's, then the install tree's as a program and as a library see it.
    const std::filesystem::path directory = std::filesystem::u8path(binaryPath).parent_path();
    for (const std::filesystem::path& candidate :
         {directory.parent_path() / "modules", directory / HARWICK_MODULES_FROM_PROGRAMS,
          directory / HARWICK_MODULES_FROM_LIBRARIES})
        if (IsDirectory(candidate.u8string()))
            return candidate.lexically_normal().u8string();
    return "";
}

bool IsDirectory(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::u8path(path), error);
}

VModuleDirectoryChoice ChooseModuleDirectory(const std::string& given,
                                             const std::string& binaryPath,
                                             const std::string& howToGive)
{
    if (!given.empty())
    {
        if (IsDirectory(given))
            return {given, ""};
        return {"", "module directory does not exist: " + given};
    }
    const std::string found = FindModuleDirectoryBeside(binaryPath);
    if (!found.empty())
        return {found, ""};
    const std::string binaryName = std::filesystem::u8path(binaryPath).filename().u8string();
    return {"", "no module directory next to " + binaryName + "; give one with " + howToGive};
}
