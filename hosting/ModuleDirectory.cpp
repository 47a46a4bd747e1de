/*
 * Points the com module loader at a directory and checks that it exists. A given directory is
 * checked before it is set, so a wrong one leaves the loader as it was; the default can be checked
 * only after it has been set, by asking the loader for it.
 */
#include "ModuleDirectory.h"

#include <filesystem>
#include <system_error>

#include "ComModule/ComModuleLoaderControl.h"

namespace
{

bool IsDirectory(const std::string& path)
{
    // With an error code the query does not throw; a path that cannot be examined counts as no
    // directory.
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::u8path(path), error);
}

} // namespace

std::string UseModuleDirectory(const std::string& given, const std::string& howToGive)
{
    if (!given.empty())
    {
        if (!IsDirectory(given))
            return "module directory does not exist: " + given;
        SetComModuleDirectory(given.c_str());
        return "";
    }
    SetComModuleDirectory(nullptr);
    const std::string found = GetComModuleDirectory();
    if (found.empty())
        return "no module directory: the libraries cannot tell where they lie; give one with " +
               howToGive;
    if (!IsDirectory(found))
        return "no module directory: the sample modules' directory of the libraries' tree, " +
               found + ", does not exist; give one with " + howToGive;
    return "";
}
