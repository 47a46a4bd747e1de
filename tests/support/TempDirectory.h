#pragma once

#include <filesystem>
#include <string>

// A directory of its own under the system's temporary folder, removed with everything in it.
// Paths go in and out in UTF-8.
class VTempDirectory
{
public:
    // The name starts with the prefix, which may hold any UTF-8 text.
    explicit VTempDirectory(const std::string& prefix = "harwick-test");
    ~VTempDirectory();
    VTempDirectory(const VTempDirectory&) = delete;
    VTempDirectory& operator=(const VTempDirectory&) = delete;

    std::string Path() const { return mPath.u8string(); }
    std::string PathOf(const std::string& name) const;

    // Writes the file and gives its path.
    std::string Write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path mPath;
};
