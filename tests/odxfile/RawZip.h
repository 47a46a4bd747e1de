#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One entry of a zip archive written byte by byte, in the shapes that no zip library writes:
// headers that disagree, data that overlap or run past the end, names given twice, links, sizes
// and CRCs that the data do not keep.
struct VRawEntry
{
    VRawEntry(std::string name, std::string data) : mName(std::move(name)), mData(std::move(data))
    {
    }

    std::string mName;
    std::string mData;
    std::optional<std::string> mLocalName;    // none: the name
    std::string mCentralExtra;                // extra fields of the central directory
    std::uint32_t mUnixMode = 0;              // file type and permissions; 0: no system's
    std::optional<std::size_t> mSharesDataOf; // the index of an earlier entry whose data it uses
    std::optional<std::uint32_t> mCompressedSize; // of the central directory; none: the data's
    bool mbDeflated = false;
    std::optional<std::uint16_t> mMethod; // of both headers; none: stored or deflated
    std::uint16_t mFlags = 0;
    std::optional<std::uint32_t> mCrc;      // of both headers; none: the data's
    std::optional<std::uint32_t> mSize;     // the unpacked size of both headers; none: the data's
    std::optional<std::uint32_t> mLocalCrc; // of the local header only
    // The unpacked size of a data descriptor after the data, which the headers leave to it.
    std::optional<std::uint32_t> mDescriptorSize;
    // The sizes and offset of the central directory in a zip64 field.
    bool mbZip64 = false;
};

// The archive's bytes, after the bytes before it, which its offsets count, and with its comment;
// with a zip64 end record of that count of entries before the end record if one is given.
std::string RawZip(const std::vector<VRawEntry>& entries, const std::string& before = "",
                   const std::string& comment = "",
                   std::optional<std::uint64_t> zip64Entries = std::nullopt);

// An Info-ZIP Unicode path field that names the entry of the own name by name; unpackers that
// read it take it only if the CRC it holds is that of the own name.
std::string UnicodePathField(const std::string& name, std::uint32_t ownNameCrc);
std::string UnicodePathField(const std::string& ownName, const std::string& name);

// The CRC-32 of zip archives.
std::uint32_t Crc32(const std::string& data);
