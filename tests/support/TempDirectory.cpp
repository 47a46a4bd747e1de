/*
 * Makes a new directory with a random name, builds UTF-8 paths inside it and deletes the tree at
 * the end.
 */
#include "TempDirectory.h"

#include <fstream>
#include <random>
#include <stdexcept>

VTempDirectory::VTempDirectory(const std::string& prefix)
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        mPath = std::filesystem::temp_directory_path() /
                std::filesystem::u8path(prefix + "-" + std::to_string(random()));
        // False means the name was taken, so an existing directory is not adopted and later
        // deleted.
        if (std::filesystem::create_directory(mPath))
            return;
    }
    throw std::runtime_error("no temporary directory for the test");
}

VTempDirectory::~VTempDirectory()
{
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
}

std::string VTempDirectory::PathOf(const std::string& name) const
{
    return (mPath / std::filesystem::u8path(name)).u8string();
}

std::string VTempDirectory::Write(const std::string& name, const std::string& text) const
{
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(std::filesystem::u8path(PathOf(name)), std::ios::binary) << text;
    return PathOf(name);
}
