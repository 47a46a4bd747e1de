#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "OdxLimits.h"
#include "VArchiveFile.h"
#include "ZipEntryNames.h"
#include "ZipHeaders.h"

// A zip archive opened for reading. Its end record, central directory and local headers are read
// once, and what is checked is what is unpacked. Every entry is checked on opening, since what is
// read from it may later be unpacked by someone else: a name that climbs out of the archive ("..",
// an absolute path, a drive), that another unpacker would read otherwise (a Unicode path field, a
// local header of its own, a name that differs from another only by case or normalisation) or
// that an earlier entry has, a link or special file, headers or a data descriptor that disagree,
// and data that overlap, leave bytes between them or run past the end refuse the whole archive.
// Throws VOdxError.
class VZipArchive
{
public:
    explicit VZipArchive(const std::string& path);

    bool Has(const std::string& name) const;
    // The unpacked entry, refused where it unpacks to other than its declared size or CRC, to more
    // than maxBytes, to more than is left of the reading's bytes, or to more than
    // OdxLimits::kMaxUnpackRatio times the archive's size together with the entries read before.
    std::string Read(const std::string& name, std::size_t maxBytes, VAllowance& bytes);

private:
    static void CheckName(const VZipEntry& entry);
    static void CheckEntry(const VZipEntry& entry, std::map<std::string, std::string>& folded);
    void CheckSize(const VZipEntry& entry) const;
    void CheckLayout();
    std::uint64_t DescriptorBytes(const VZipEntry& entry);
    void CheckAgreement(const VZipEntry& entry);
    void CheckDescriptor(const VZipEntry& entry);

    VArchiveFile mFile;
    VZipDirectory mDirectory;
    std::map<std::string, const VZipEntry*> mEntries;
    VAllowance mUnpacked;
};
