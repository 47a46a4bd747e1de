#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "OdxLimits.h"
#include "ZipHeaders.h"

struct zip;

// A zip archive opened for reading. Every entry is checked on opening, since what is read from it
// may later be unpacked by someone else: a name that climbs out of the archive ("..", an absolute
// path, a drive), that another unpacker would read otherwise (a Unicode path field, a local
// header of its own) or that an earlier entry has, a link or special file, and data that overlap
// or run past the end refuse the whole archive. Throws VOdxError.
class VZipArchive
{
public:
    explicit VZipArchive(const std::string& path);
    ~VZipArchive();
    VZipArchive(const VZipArchive&) = delete;
    VZipArchive& operator=(const VZipArchive&) = delete;

    bool Has(const std::string& name) const;
    // The unpacked entry; one that unpacks to more than maxBytes, or to more than is left of the
    // reading's bytes, is refused.
    std::string Read(const std::string& name, std::size_t maxBytes, VAllowance& bytes) const;

private:
    struct VDiscarder
    {
        void operator()(struct zip* pArchive) const;
    };
    using VArchivePointer = std::unique_ptr<struct zip, VDiscarder>;

    static VArchivePointer Open(const std::string& path, int flags);
    void CheckEntries(const std::string& path, std::uint64_t archiveBytes) const;
    void CheckEntry(std::uint64_t index, const VEntryHeaders& headers,
                    std::set<std::string>& names) const;
    void CheckSize(std::uint64_t index, std::uint64_t archiveBytes) const;

    VArchivePointer mpArchive;
};

// Whether a name stays inside the archive: relative, without a ".." step, also as Windows reads
// it (which drops the spaces and dots that end a step).
bool StaysInside(const std::string& name);
