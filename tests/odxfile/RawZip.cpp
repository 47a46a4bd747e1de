/*
 * Writes a zip archive byte by byte: local headers with their data, then the central directory,
 * then the end record. The offset of each local header is noted on the way, because the directory
 * entries point back to it. An entry can make its two headers disagree or share the data of
 * another. Data are stored uncompressed, and all numbers go through Put.
 */
#include "RawZip.h"

namespace
{

std::uint32_t Crc32(const std::string& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : data)
    {
        crc ^= static_cast<unsigned char>(byte);
        // The factor is all ones when the lowest bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Least significant byte first: 0x7075 in two bytes gives 75 70.
void Put(std::string& out, std::uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index)
        out += static_cast<char>((value >> (8 * index)) & 0xFFu);
}

std::uint32_t Size(const std::string& text)
{
    return static_cast<std::uint32_t>(text.size());
}

// Signature, version needed, flags, method (stored), time, date, CRC, sizes, name length.
void PutHeaderStart(std::string& out, std::uint32_t signature, bool bCentral,
                    const VRawEntry& entry, std::uint32_t nameLength)
{
    Put(out, signature, 4);
    if (bCentral)
        Put(out, entry.mUnixMode != 0 ? (3u << 8) | 20u : 20u, 2); // made by Unix or by none
    Put(out, 20, 2);
    Put(out, 0, 2);
    Put(out, 0, 2);
    Put(out, 0, 2);
    Put(out, 0x21, 2);
    Put(out, Crc32(entry.mData), 4);
    // Only the directory can state another compressed size; the local header keeps the true one.
    Put(out, bCentral && entry.mCompressedSize ? *entry.mCompressedSize : Size(entry.mData), 4);
    Put(out, Size(entry.mData), 4);
    Put(out, nameLength, 2);
}

} // namespace

std::string RawZip(const std::vector<VRawEntry>& entries)
{
    std::string archive;
    std::vector<std::uint32_t> offsets;
    for (const VRawEntry& entry : entries)
    {
        if (entry.mSharesDataOf)
        {
            // No bytes are added, so two directory entries point to one local header. at() throws
            // unless the index is that of an earlier entry.
            offsets.push_back(offsets.at(*entry.mSharesDataOf));
            continue;
        }
        offsets.push_back(Size(archive));
        const std::string localName = entry.mLocalName.value_or(entry.mName);
        PutHeaderStart(archive, 0x04034b50, false, entry, Size(localName));
        Put(archive, 0, 2);
        archive += localName + entry.mData;
    }
    std::string directory;
    for (std::size_t index = 0; index < entries.size(); ++index)
    {
        const VRawEntry& entry = entries[index];
        PutHeaderStart(directory, 0x02014b50, true, entry, Size(entry.mName));
        Put(directory, Size(entry.mCentralExtra), 2);
        Put(directory, 0, 2); // comment
        Put(directory, 0, 2); // disk
        Put(directory, 0, 2); // internal attributes
        // The upper half of the external attributes holds the Unix mode.
        Put(directory, entry.mUnixMode << 16, 4);
        Put(directory, offsets[index], 4);
        directory += entry.mName + entry.mCentralExtra;
    }
    // Taken before the directory is appended, as this is where it starts.
    const std::uint32_t directoryOffset = Size(archive);
    archive += directory;
    Put(archive, 0x06054b50, 4);
    Put(archive, 0, 2);
    Put(archive, 0, 2);
    Put(archive, static_cast<std::uint32_t>(entries.size()), 2);
    Put(archive, static_cast<std::uint32_t>(entries.size()), 2);
    Put(archive, Size(directory), 4);
    Put(archive, directoryOffset, 4);
    Put(archive, 0, 2);
    return archive;
}

std::string UnicodePathField(const std::string& ownName, const std::string& name)
{
    std::string field;
    Put(field, 0x7075, 2);
    // 5 counts the version byte and the four CRC bytes before the name.
    Put(field, 5 + Size(name), 2);
    Put(field, 1, 1);
    Put(field, Crc32(ownName), 4);
    return field + name;
}
