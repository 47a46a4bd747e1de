#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

// A directory of its own for one test case, removed with everything in it.
class VTempDirectory
{
public:
    VTempDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "harwick-test-XXXXXX");
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary directory for the test");
        mPath = pattern;
    }
    ~VTempDirectory() { std::filesystem::remove_all(mPath); }
    VTempDirectory(const VTempDirectory&) = delete;
    VTempDirectory& operator=(const VTempDirectory&) = delete;

    std::string Path() const { return mPath.string(); }
    std::string PathOf(const std::string& name) const { return (mPath / name).string(); }

    // Writes the file and gives its path.
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << text;
        return PathOf(name);
    }

private:
    std::filesystem::path mPath;
};
