#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VArchiveFile;

// What a header says of an entry's data. Sizes and offsets are those of a zip64 field where the
// header's own are full.
struct VZipSums
{
    std::uint32_t mCrc = 0;
    std::uint64_t mPackedBytes = 0;
    std::uint64_t mBytes = 0;
};

// One entry as its central directory header and its local header hold it, byte for byte.
struct VZipEntry
{
    std::string mName;
    std::string mLocalName;
    // The names of the Unicode path fields of both headers, which some unpackers read instead.
    std::vector<std::string> mUnicodeNames;
    std::uint16_t mFlags = 0;
    std::uint16_t mLocalFlags = 0;
    std::uint16_t mMethod = 0;
    std::uint16_t mLocalMethod = 0;
    VZipSums mSums;
    VZipSums mLocalSums;
    bool mbLocalZip64 = false;
    std::uint8_t mSystem = 0; // the system that made the entry, by whose rules the attributes go
    std::uint32_t mAttributes = 0;
    std::uint64_t mOffset = 0;     // of the local header
    std::uint64_t mDataOffset = 0; // past the local header, its name and its extra fields
};

// The entries of an archive in the central directory's order, and where the directory begins.
struct VZipDirectory
{
    std::vector<VZipEntry> mEntries;
    std::uint64_t mOffset = 0;
};

// Reads the archive's one end record, its central directory and the local header of each entry.
// An archive that holds more than one end record, whose records do not agree with each other, or
// whose directory does not run up to its end record is refused. Throws VOdxError.
VZipDirectory ReadZipDirectory(VArchiveFile& file);

// Bit 3 of the flags: the sums follow the data, in a data descriptor.
const std::uint16_t kSumsAfterData = 0x0008;
