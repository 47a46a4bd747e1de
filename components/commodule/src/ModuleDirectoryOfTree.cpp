#include <filesystem>
#include <system_error>

#include "ComModule/ComModuleLoaderControl.h"

// Decided once, from the tree's root: a tree either is a build tree or was installed.
std::string ComModuleDirectoryOfTree(const std::string& libraryPath)
{
    if (libraryPath.empty())
        return "";
    const std::filesystem::path libraryDirectory =
        std::filesystem::u8path(libraryPath).parent_path();
    const std::filesystem::path root = libraryDirectory.parent_path();
    std::error_code error;
    if (std::filesystem::is_regular_file(root / "CMakeCache.txt", error))
        return (root / "modules").lexically_normal().u8string();
    return (libraryDirectory / HARWICK_MODULES_FROM_LIBRARY).lexically_normal().u8string();
}
