/*
 * Assembles a zip archive in memory, field by field, so that a test can make any header disagree
 * with the data. RawZip first writes the local headers with their data and notes offset and packed
 * size for each entry, then builds the central directory from those notes, and ends with the
 * optional zip64 records, the end record and the comment. Sizes and offsets are kept in 32 bits.
 */
#include "RawZip.h"

#include <stdexcept>

#include <zlib.h>

namespace
{

// In a 32-bit size or offset field it tells a reader to take the value from the zip64 field.
const std::uint32_t kFull = 0xFFFFFFFFu;

// Writes the lowest bytes first and drops what does not fit: 0x04034b50 in 4 bytes becomes 50 4B
// 03 04. At most 8 bytes can be asked for, the width of the value.
void Put(std::string& out, std::uint64_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index)
        out += static_cast<char>((value >> (8 * index)) & 0xFFu);
}

std::uint32_t Size(const std::string& text)
{
    return static_cast<std::uint32_t>(text.size());
}

std::string Deflated(const std::string& data)
{
    z_stream stream{};
    // Negative window bits give a bare deflate stream without zlib's header and checksum, as zip
    // entries hold it.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // A buffer of the bound's size lets the single deflate call below finish; any other outcome is
    // thrown after the stream has been released.
    std::string packed(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = Size(data);
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = Size(packed);
    const int status = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return packed;
}

// What a header says of the data.
struct VSums
{
    std::uint32_t mCrc;
    std::uint32_t mPackedBytes;
    std::uint32_t mBytes;
};

// Signature, version needed, flags, method, time, date, CRC, sizes, name length.
void PutHeaderStart(std::string& out, std::uint32_t signature, bool bCentral,
                    const VRawEntry& entry, const VSums& sums, std::uint32_t nameLength)
{
    Put(out, signature, 4);
    // The field exists in the central header alone. The high byte 3 marks Unix, which makes
    // readers take the mode from the external attributes.
    if (bCentral)
        Put(out, entry.mUnixMode != 0 ? (3u << 8) | 20u : 20u, 2); // made by Unix or by none
    Put(out, 20, 2);
    Put(out, entry.mFlags | (entry.mDescriptorSize ? 0x0008u : 0u), 2);
    // A given method changes the header and not the data, so the two can disagree.
    Put(out, entry.mMethod.value_or(entry.mbDeflated ? 8 : 0), 2);
    Put(out, 0, 2);
    Put(out, 0x21, 2);
    Put(out, sums.mCrc, 4);
    Put(out, sums.mPackedBytes, 4);
    Put(out, sums.mBytes, 4);
    Put(out, nameLength, 2);
}

} // namespace

// Works bit by bit: the subtraction turns a set lowest bit into a mask of all ones, so the
// polynomial is applied for that bit alone. The cast keeps bytes above 0x7F from being
// sign-extended. Empty data give 0.
std::uint32_t Crc32(const std::string& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : data)
    {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string RawZip(const std::vector<VRawEntry>& entries, const std::string& before,
                   const std::string& comment, std::optional<std::uint64_t> zip64Entries)
{
    std::string archive = before;
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> packedSizes;
    for (const VRawEntry& entry : entries)
    {
        // Writes no header or data, so two directory entries point at one local header. Both lists
        // still grow by one, which keeps their indexes equal to the entries'; an index that is not
        // earlier makes at() throw.
        if (entry.mSharesDataOf)
        {
            offsets.push_back(offsets.at(*entry.mSharesDataOf));
            packedSizes.push_back(packedSizes.at(*entry.mSharesDataOf));
            continue;
        }
        const std::string packed = entry.mbDeflated ? Deflated(entry.mData) : entry.mData;
        offsets.push_back(Size(archive));
        packedSizes.push_back(Size(packed));
        const std::string localName = entry.mLocalName.value_or(entry.mName);
        // With a descriptor the local header holds zeros, and the values follow the data.
        const VSums sums =
            entry.mDescriptorSize
                ? VSums{0, 0, 0}
                : VSums{entry.mLocalCrc.value_or(entry.mCrc.value_or(Crc32(entry.mData))),
                        Size(packed), entry.mSize.value_or(Size(entry.mData))};
        PutHeaderStart(archive, 0x04034b50, false, entry, sums, Size(localName));
        Put(archive, 0, 2);
        archive += localName + packed;
        if (!entry.mDescriptorSize)
            continue;
        Put(archive, 0x08074b50, 4);
        Put(archive, entry.mCrc.value_or(Crc32(entry.mData)), 4);
        Put(archive, Size(packed), 4);
        Put(archive, *entry.mDescriptorSize, 4);
    }
    std::string directory;
    for (std::size_t index = 0; index < entries.size(); ++index)
    {
        const VRawEntry& entry = entries[index];
        // An entry that shares data takes the packed size of the other one, but CRC and unpacked
        // size from its own mData unless they are set.
        const VSums sums{entry.mCrc.value_or(Crc32(entry.mData)),
                         entry.mCompressedSize.value_or(packedSizes[index]),
                         entry.mSize.value_or(Size(entry.mData))};
        std::string extra = entry.mCentralExtra;
        if (entry.mbZip64)
        {
            std::string wide;
            Put(wide, 0x0001, 2);
            // Three values of 8 bytes, in the order unpacked size, packed size, offset.
            Put(wide, 24, 2);
            Put(wide, sums.mBytes, 8);
            Put(wide, sums.mPackedBytes, 8);
            Put(wide, offsets[index], 8);
            extra = wide + extra;
        }
        PutHeaderStart(directory, 0x02014b50, true, entry,
                       entry.mbZip64 ? VSums{sums.mCrc, kFull, kFull} : sums, Size(entry.mName));
        Put(directory, Size(extra), 2);
        Put(directory, 0, 2); // comment
        Put(directory, 0, 2); // disk
        Put(directory, 0, 2); // internal attributes
        // The Unix mode sits in the upper half: 0xA1FF, a symbolic link, becomes 0xA1FF0000.
        Put(directory, entry.mUnixMode << 16, 4);
        Put(directory, entry.mbZip64 ? kFull : offsets[index], 4);
        directory += entry.mName + extra;
    }
    const std::uint32_t directoryOffset = Size(archive);
    archive += directory;
    if (zip64Entries)
    {
        const std::uint32_t recordOffset = Size(archive);
        Put(archive, 0x06064b50, 4);
        // Two fields of 2 bytes, two of 4 and four of 8 make 44.
        Put(archive, 44, 8); // the record's size after this field
        Put(archive, 45, 2);
        Put(archive, 45, 2);
        Put(archive, 0, 4);
        Put(archive, 0, 4);
        Put(archive, *zip64Entries, 8);
        Put(archive, *zip64Entries, 8);
        Put(archive, Size(directory), 8);
        Put(archive, directoryOffset, 8);
        Put(archive, 0x07064b50, 4);
        Put(archive, 0, 4);
        Put(archive, recordOffset, 8);
        Put(archive, 1, 4);
    }
    Put(archive, 0x06054b50, 4);
    Put(archive, 0, 2);
    Put(archive, 0, 2);
    // Counts the entries given, whatever count the zip64 record claims.
    Put(archive, static_cast<std::uint32_t>(entries.size()), 2);
    Put(archive, static_cast<std::uint32_t>(entries.size()), 2);
    Put(archive, Size(directory), 4);
    Put(archive, directoryOffset, 4);
    Put(archive, Size(comment), 2);
    return archive + comment;
}

std::string UnicodePathField(const std::string& name, std::uint32_t ownNameCrc)
{
    std::string field;
    Put(field, 0x7075, 2);
    // One byte of version and four of CRC precede the name.
    Put(field, 5 + Size(name), 2);
    Put(field, 1, 1);
    Put(field, ownNameCrc, 4);
    return field + name;
}

std::string UnicodePathField(const std::string& ownName, const std::string& name)
{
    return UnicodePathField(name, Crc32(ownName));
}
