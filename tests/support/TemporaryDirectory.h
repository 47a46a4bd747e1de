#pragma once

#include <filesystem>
#include <string>

// A directory of its own under the system's temporary folder, removed with all it holds.
class VTemporaryDirectory
{
public:
    // The name starts with the prefix, which may hold any UTF-8 text.
    explicit VTemporaryDirectory(const std::string& prefix);
    ~VTemporaryDirectory();
    VTemporaryDirectory(const VTemporaryDirectory&) = delete;
    VTemporaryDirectory& operator=(const VTemporaryDirectory&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    // The path of a file in the directory, in UTF-8.
    std::string FilePath(const std::string& name) const;

private:
    std::filesystem::path mPath;
};
