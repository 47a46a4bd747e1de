/*
 * Follows a zip archive's headers from the end of the file: the end record locates the central
 * directory, the directory lists the entries, and an entry's offset leads to its local header.
 * FindDirectory, Read and ReadLocal take these steps in that order, fetching through Bytes and
 * decoding through Number. One broken link makes the whole result empty, never partial.
 */
#include "ZipHeaders.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace
{

const std::uint64_t kEndRecordBytes = 22;
const std::uint64_t kLongestComment = 65535;
const std::uint64_t kCentralHeaderBytes = 46;
const std::uint64_t kLocalHeaderBytes = 30;
// Room for the names of the most entries an archive may have; more is refused unread.
const std::uint64_t kLargestDirectory = 16u * 1024u * 1024u;

// Little-endian on any host: the loop starts at the last byte, so 50 4B 01 02 gives 0x02014b50.
// Nothing is checked here; the caller ensures that at + length stays within bytes.
std::uint64_t Number(const std::string& bytes, std::size_t at, int length)
{
    std::uint64_t value = 0;
    for (int index = length - 1; index >= 0; --index)
        value =
            (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
    return value;
}

class VHeaderReader
{
public:
    explicit VHeaderReader(const std::string& path) : mFile(path, std::ios::binary)
    {
        mFile.seekg(0, std::ios::end);
        // A file that does not open counts as empty, and FindDirectory then fails.
        mSize = mFile ? static_cast<std::uint64_t>(mFile.tellg()) : 0;
    }

    std::optional<std::vector<VEntryHeaders>> Read()
    {
        std::uint64_t count = 0, directorySize = 0, directoryOffset = 0;
        if (!FindDirectory(count, directorySize, directoryOffset))
            return std::nullopt;
        if (directorySize > kLargestDirectory)
            return std::nullopt;
        const std::optional<std::string> directory = Bytes(directoryOffset, directorySize);
        if (!directory)
            return std::nullopt;
        std::vector<VEntryHeaders> entries;
        std::size_t at = 0;
        // The count comes from the file and may be huge, but each pass uses at least 46 bytes of
        // the directory, so the checks below end the loop.
        for (std::uint64_t index = 0; index < count; ++index)
        {
            if (at + kCentralHeaderBytes > directory->size() ||
                Number(*directory, at, 4) != 0x02014b50)
                return std::nullopt;
            const std::size_t nameLength = Number(*directory, at + 28, 2);
            const std::size_t rest =
                nameLength + Number(*directory, at + 30, 2) + Number(*directory, at + 32, 2);
            // Name, extra field and comment follow the 46 fixed bytes; all must fit before the
            // name is cut out.
            if (at + kCentralHeaderBytes + rest > directory->size())
                return std::nullopt;
            VEntryHeaders entry{directory->substr(at + kCentralHeaderBytes, nameLength),
                                std::nullopt, Number(*directory, at + 42, 4),
                                Number(*directory, at + 20, 4)};
            // Either value at its maximum means that the real one is in the zip64 extra field,
            // which is not read: the entry is kept without a local name.
            const bool bZip64 = entry.mOffset == 0xFFFFFFFFu || entry.mBytes == 0xFFFFFFFFu;
            if (!bZip64 && !ReadLocal(entry))
                return std::nullopt;
            entries.push_back(std::move(entry));
            at += kCentralHeaderBytes + rest;
        }
        return entries;
    }

private:
    std::optional<std::string> Bytes(std::uint64_t offset, std::uint64_t length)
    {
        // Compared by subtraction, as offset + length could wrap round with 64-bit values from a
        // zip64 record.
        if (offset > mSize || length > mSize - offset)
            return std::nullopt;
        std::string bytes(static_cast<std::size_t>(length), '\0');
        mFile.seekg(static_cast<std::streamoff>(offset));
        if (!mFile.read(bytes.data(), static_cast<std::streamsize>(length)))
            return std::nullopt;
        return bytes;
    }

    // The last end record, then for a zip64 archive the record that its locator points to.
    bool FindDirectory(std::uint64_t& count, std::uint64_t& size, std::uint64_t& offset)
    {
        const std::uint64_t tailLength = std::min(mSize, kEndRecordBytes + kLongestComment);
        const std::optional<std::string> tail = Bytes(mSize - tailLength, tailLength);
        if (!tail || tail->size() < kEndRecordBytes)
            return false;
        // The search starts 22 bytes before the end, so that a match always has a whole record
        // behind it.
        const std::size_t end =
            tail->rfind(std::string("PK\x05\x06", 4), tail->size() - kEndRecordBytes);
        if (end == std::string::npos)
            return false;
        count = Number(*tail, end + 10, 2);
        size = Number(*tail, end + 12, 4);
        offset = Number(*tail, end + 16, 4);
        if (count != 0xFFFF && size != 0xFFFFFFFFu && offset != 0xFFFFFFFFu)
            return true;
        // Turns the position in the tail into one in the file. With 1000 bytes and no comment the
        // record is at 978, and its 20-byte locator at 958.
        const std::uint64_t endOffset = mSize - tailLength + end;
        const std::optional<std::string> locator =
            endOffset >= 20 ? Bytes(endOffset - 20, 20) : std::nullopt;
        if (!locator || Number(*locator, 0, 4) != 0x07064b50)
            return false;
        const std::optional<std::string> record = Bytes(Number(*locator, 8, 8), 56);
        if (!record || Number(*record, 0, 4) != 0x06064b50)
            return false;
        count = Number(*record, 32, 8);
        size = Number(*record, 40, 8);
        offset = Number(*record, 48, 8);
        return true;
    }

    // Reads the local name and adds the local header's length to the data's.
    bool ReadLocal(VEntryHeaders& entry)
    {
        const std::optional<std::string> header = Bytes(entry.mOffset, kLocalHeaderBytes);
        if (!header || Number(*header, 0, 4) != 0x04034b50)
            return false;
        const std::uint64_t nameLength = Number(*header, 26, 2);
        entry.mLocalName = Bytes(entry.mOffset + kLocalHeaderBytes, nameLength);
        // The extra field's length is the local header's own, as it may differ from the central
        // one: 100 bytes of data with an 8-byte name and no extra field make 138.
        entry.mBytes += kLocalHeaderBytes + nameLength + Number(*header, 28, 2);
        return entry.mLocalName.has_value();
    }

    std::ifstream mFile;
    std::uint64_t mSize = 0;
};

} // namespace

std::optional<std::vector<VEntryHeaders>> ReadEntryHeaders(const std::string& path)
{
    return VHeaderReader(path).Read();
}
