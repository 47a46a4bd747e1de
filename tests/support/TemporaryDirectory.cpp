/*
 * Owns a randomly named directory from construction to destruction, trying up to 100 names when
 * one is taken.
 */
#include "TemporaryDirectory.h"

#include <random>
#include <stdexcept>

VTemporaryDirectory::VTemporaryDirectory(const std::string& prefix)
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        mPath = std::filesystem::temp_directory_path() /
                std::filesystem::u8path(prefix + "-" + std::to_string(random()));
        if (std::filesystem::create_directory(mPath))
            return;
    }
    throw std::runtime_error("no temporary directory for " + prefix);
}

VTemporaryDirectory::~VTemporaryDirectory()
{
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
}

std::string VTemporaryDirectory::FilePath(const std::string& name) const
{
    return (mPath / std::filesystem::u8path(name)).u8string();
}
