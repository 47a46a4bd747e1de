#pragma once

#include <cstddef>
#include <string>

struct zip;

// A zip archive opened for reading. Every entry's name is checked on opening: a name that climbs
// out of the archive ("..", an absolute path, a drive) refuses the whole archive, since what is
// read from it may later be unpacked by someone else. Throws VOdxError.
class VZipArchive
{
public:
    explicit VZipArchive(const std::string& path);
    ~VZipArchive();
    VZipArchive(const VZipArchive&) = delete;
    VZipArchive& operator=(const VZipArchive&) = delete;

    bool Has(const std::string& name) const;
    // The unpacked entry; one that unpacks to more than maxBytes is refused.
    std::string Read(const std::string& name, std::size_t maxBytes) const;

private:
    void CheckNames() const;

    struct zip* mpArchive = nullptr;
};

// Whether a name stays inside the archive: relative, without a ".." step.
bool StaysInside(const std::string& name);
