/*
 * Reads the structure of a zip archive from its end to its start and refuses one whose records
 * contradict each other. The end record, or the zip64 record it leads to, gives the place and size
 * of the central directory; each header there yields an entry, whose local header is then read
 * from the offset found. Both headers' values are kept side by side in the entry and are not
 * compared here. No entry data is read or unpacked, and every fault leaves as a VOdxError, so a
 * caller gets a whole directory or none.
 */
#include "ZipHeaders.h"

#include <algorithm>

#include "OdxError.h"
#include "OdxLimits.h"
#include "VArchiveFile.h"

namespace
{

const std::uint64_t kEndRecordBytes = 22;
// The comment's length is a 16-bit field, so the end record starts at most this far, plus its own
// size, before the archive's end.
const std::uint64_t kLongestComment = 65535;
const std::uint64_t kLocatorBytes = 20;
const std::uint64_t kZip64RecordBytes = 56;
const std::uint64_t kCentralHeaderBytes = 46;
const std::uint64_t kLocalHeaderBytes = 30;
// Room for the names of the most entries an archive may have; more is refused unread.
const std::uint64_t kLargestDirectory = 16u * 1024u * 1024u;
const std::uint32_t kFull = 0xFFFFFFFFu; // a field whose value is in the zip64 field
const std::uint32_t kFullShort = 0xFFFFu;
const char kEndSignature[] = "PK\x05\x06";

// Reads a little-endian number by going from its last byte to its first: the bytes 0x34 0x12 give
// 0x1234. The range is not checked here, so a caller first makes sure that at + length lies within
// the bytes; length is at most 8.
std::uint64_t Number(const std::string& bytes, std::size_t at, int length)
{
    std::uint64_t value = 0;
    for (int index = length - 1; index >= 0; --index)
        value =
            (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
    return value;
}

[[noreturn]] void Inconsistent(const std::string& what)
{
    throw VOdxError{"", "",
                    "inconsistent zip archive: " + what + "; expected a consistent archive"};
}

// The name comes from the archive, so it is escaped before it goes into a message.
[[noreturn]] void RefuseEntry(const std::string& name, const std::string& problem)
{
    throw VOdxError{Printable(name), "", problem};
}

// Where the directory is, as the end record (and for zip64 its own record) says.
struct VEndRecord
{
    std::uint64_t mEntries = 0;
    std::uint64_t mDirectoryBytes = 0;
    std::uint64_t mDirectoryOffset = 0;
    std::uint64_t mDirectoryEnd = 0; // where the zip64 record or the end record begins
};

// The zip64 values of the fields that a header fills with ones, in the field's order.
class VZip64Values
{
public:
    // Keeps references only, so the name and the field must outlive this object.
    VZip64Values(const std::string& name, const std::string& field) : mName(name), mField(field) {}

    // Calls must follow the field's order, because a value is present only if its header field is
    // full. If just the second of two fields is full, the first call returns without moving mAt
    // and the second takes the bytes at 0. A full header field with no zip64 value left refuses
    // the entry.
    void Fill(std::uint64_t& value, std::uint64_t full)
    {
        if (value != full)
            return;
        if (mAt + 8 > mField.size())
            RefuseEntry(mName, "its zip64 field lacks a size or offset that its header leaves to "
                               "it; expected a consistent header");
        value = Number(mField, mAt, 8);
        mAt += 8;
    }

private:
    const std::string& mName;
    const std::string& mField;
    std::size_t mAt = 0;
};

// The flag tells an absent zip64 field from one that is present but empty.
struct VExtraFields
{
    std::string mZip64;
    bool mbZip64 = false;
};

// Walks the extra fields of a header, taking the zip64 field and the Unicode path fields' names.
VExtraFields ReadExtraFields(const std::string& name, const std::string& extra, VZipEntry& entry)
{
    VExtraFields fields;
    std::size_t at = 0;
    // Each field is a 2-byte id, a 2-byte length and the data. Fewer than four bytes left at the
    // end cannot hold another field and are passed over.
    while (at + 4 <= extra.size())
    {
        const std::uint64_t id = Number(extra, at, 2);
        const std::size_t length = Number(extra, at + 2, 2);
        if (at + 4 + length > extra.size())
            RefuseEntry(name, "an extra field of its headers runs past their end; expected "
                              "well-formed headers");
        const std::string data = extra.substr(at + 4, length);
        // The first zip64 field counts; a later one is ignored.
        if (id == 0x0001 && !fields.mbZip64)
        {
            fields.mZip64 = data;
            fields.mbZip64 = true;
        }
        // The name follows a version byte and a 4-byte checksum. Names are appended, so the entry
        // gathers those of its central and its local header in one list.
        if (id == 0x7075 && data.size() >= 5)
            entry.mUnicodeNames.push_back(data.substr(5));
        at += 4 + length;
    }
    return fields;
}

// Holds the file by reference for the time of one read. The finding of the end record comes first,
// since every later offset depends on it.
class VDirectoryReader
{
public:
    explicit VDirectoryReader(VArchiveFile& file) : mFile(file) {}

    VZipDirectory Read()
    {
        const VEndRecord end = FindEndRecord();
        // The count is checked before the directory is read, so that it bounds the loop below.
        if (end.mEntries > OdxLimits::kMaxArchiveEntries)
            throw VOdxError{"", "",
                            "holds " + std::to_string(end.mEntries) +
                                " entries; expected at most " +
                                std::to_string(OdxLimits::kMaxArchiveEntries)};
        // The first comparison keeps the unsigned subtraction from wrapping. A directory at 1000
        // with 200 bytes must be followed at 1200 by the end record, or by the zip64 record if
        // there is one; bytes in between, or put in front of the archive without adjusting its
        // offsets, are refused.
        if (end.mDirectoryOffset > end.mDirectoryEnd ||
            end.mDirectoryEnd - end.mDirectoryOffset != end.mDirectoryBytes)
            Inconsistent("its central directory does not end where its end record begins");
        if (end.mDirectoryBytes > kLargestDirectory)
            Inconsistent("its central directory is larger than " +
                         std::to_string(kLargestDirectory) + " bytes");
        const std::optional<std::string> directory =
            mFile.Bytes(end.mDirectoryOffset, end.mDirectoryBytes);
        if (!directory)
            Inconsistent("its central directory is not where its end record says");
        VZipDirectory result;
        result.mOffset = end.mDirectoryOffset;
        std::size_t at = 0;
        for (std::uint64_t index = 0; index < end.mEntries; ++index)
        {
            // ReadCentral moves at to the next header. It has to run before ReadLocal, which needs
            // the entry's offset with any zip64 value already filled in.
            result.mEntries.push_back(ReadCentral(*directory, at));
            ReadLocal(result.mEntries.back());
        }
        // With the count used up, leftover bytes could be headers that another reader would list.
        if (at != directory->size())
            Inconsistent("its central directory holds more than the " +
                         std::to_string(end.mEntries) + " entries of its end record");
        return result;
    }

private:
    // The one end record, which ends the archive. A second one that an unpacker may take for it,
    // because its comment also ends the archive or its directory ends where it begins, refuses it.
    VEndRecord FindEndRecord()
    {
        // A file shorter than the longest possible tail is taken whole.
        const std::uint64_t tailLength = std::min(mFile.Size(), kEndRecordBytes + kLongestComment);
        const std::uint64_t tailOffset = mFile.Size() - tailLength;
        const std::optional<std::string> tail = mFile.Bytes(tailOffset, tailLength);
        const std::string signature(kEndSignature, 4);
        // The search starts where a whole record still fits, so the reads of the fields of this
        // match stay within the tail.
        const std::size_t last = tail && tail->size() >= kEndRecordBytes
                                     ? tail->rfind(signature, tail->size() - kEndRecordBytes)
                                     : std::string::npos;
        if (last == std::string::npos)
            throw VOdxError{"", "", "not a zip archive; expected a PDX file, which is one"};
        // A signature inside the real record's comment would be found first; it is refused here
        // unless its own comment length happens to reach the end exactly.
        if (last + kEndRecordBytes + Number(*tail, last + 20, 2) != tail->size())
            Inconsistent("its end record's comment does not reach the archive's end");
        // Steps back one byte before each search, so that the same match is not found again, and
        // stops after a match at 0.
        for (std::size_t other = last; other-- > 0;)
        {
            other = tail->rfind(signature, other);
            if (other == std::string::npos)
                break;
            const bool bEndsArchive =
                other + kEndRecordBytes <= tail->size() &&
                other + kEndRecordBytes + Number(*tail, other + 20, 2) == tail->size();
            // Offset plus size of the directory is where this candidate would have to stand. The
            // tail's offset turns its position into one in the file.
            const bool bEndsDirectory =
                other + kEndRecordBytes <= tail->size() &&
                Number(*tail, other + 16, 4) + Number(*tail, other + 12, 4) == tailOffset + other;
            if (bEndsArchive || bEndsDirectory)
                throw VOdxError{"", "",
                                "holds more than one end record; expected one, which every "
                                "unpacker reads alike"};
        }
        return ReadEndRecord(tail->substr(last, kEndRecordBytes), tailOffset + last);
    }

    // A zip64 archive has a locator directly before this record. Without one the record's own
    // values are final; with one they are checked against the zip64 record, whose values are
    // returned.
    VEndRecord ReadEndRecord(const std::string& record, std::uint64_t offset)
    {
        VEndRecord end{Number(record, 10, 2), Number(record, 12, 4), Number(record, 16, 4), offset};
        const bool bOneDisk = Number(record, 4, 2) == 0 && Number(record, 6, 2) == 0;
        const std::uint64_t onDisk = Number(record, 8, 2);
        const std::optional<std::string> locator =
            offset >= kLocatorBytes ? mFile.Bytes(offset - kLocatorBytes, kLocatorBytes)
                                    : std::nullopt;
        if (!locator || Number(*locator, 0, 4) != 0x07064b50)
        {
            // Tested only without a locator, since a zip64 archive may fill the disk fields with
            // ones.
            if (!bOneDisk)
                throw VOdxError{"", "", "spans several disks; expected an archive in one file"};
            if (onDisk != end.mEntries)
                Inconsistent("its end record counts its entries in two ways");
            return end;
        }
        const VEndRecord zip64 = ReadZip64Record(*locator, offset - kLocatorBytes);
        // Each field of the end record is full or the zip64 one's, so that readers of either agree.
        const auto agrees = [](std::uint64_t own, std::uint64_t wide, std::uint64_t full)
        { return own == full || own == wide; };
        // An entry count of 0xFFFF, for example, defers to the zip64 record, while 12 must equal
        // the count given there.
        if (!agrees(end.mEntries, zip64.mEntries, kFullShort) ||
            !agrees(onDisk, zip64.mEntries, kFullShort) ||
            !agrees(end.mDirectoryBytes, zip64.mDirectoryBytes, kFull) ||
            !agrees(end.mDirectoryOffset, zip64.mDirectoryOffset, kFull))
            Inconsistent("its end record and its zip64 end record disagree");
        if (!(Number(record, 4, 2) == 0 || Number(record, 4, 2) == kFullShort) ||
            !(Number(record, 6, 2) == 0 || Number(record, 6, 2) == kFullShort))
            throw VOdxError{"", "", "spans several disks; expected an archive in one file"};
        // Its mDirectoryEnd is the start of the zip64 record, so Read expects the directory to end
        // there and not at the end record.
        return zip64;
    }

    VEndRecord ReadZip64Record(const std::string& locator, std::uint64_t locatorOffset)
    {
        const std::uint64_t offset = Number(locator, 8, 8);
        const std::optional<std::string> record = mFile.Bytes(offset, kZip64RecordBytes);
        // The record's size field leaves out the signature and itself, 12 bytes together. A plain
        // record says 44 and takes 56 bytes, after which the locator must begin.
        if (!record || Number(*record, 0, 4) != 0x06064b50 ||
            offset + 12 + Number(*record, 4, 8) != locatorOffset)
            Inconsistent("its zip64 end record is not where its locator says");
        if (Number(locator, 4, 4) != 0 || Number(locator, 16, 4) != 1 ||
            Number(*record, 16, 4) != 0 || Number(*record, 20, 4) != 0)
            throw VOdxError{"", "", "spans several disks; expected an archive in one file"};
        if (Number(*record, 24, 8) != Number(*record, 32, 8))
            Inconsistent("its zip64 end record counts its entries in two ways");
        return VEndRecord{Number(*record, 32, 8), Number(*record, 40, 8), Number(*record, 48, 8),
                          offset};
    }

    // Reads the header at the given position and moves it past the name, extra fields and comment.
    // The fixed part is checked to fit before its lengths are read, and the lengths before
    // anything is cut out.
    VZipEntry ReadCentral(const std::string& directory, std::size_t& at)
    {
        if (at + kCentralHeaderBytes > directory.size() || Number(directory, at, 4) != 0x02014b50)
            Inconsistent("its central directory holds fewer entries than its end record says");
        const std::size_t nameLength = Number(directory, at + 28, 2);
        const std::size_t extraLength = Number(directory, at + 30, 2);
        // The comment is not kept, but its length counts towards the start of the next header.
        const std::size_t rest = nameLength + extraLength + Number(directory, at + 32, 2);
        if (at + kCentralHeaderBytes + rest > directory.size())
            Inconsistent("a header runs past the end of its central directory");
        VZipEntry entry;
        entry.mName = directory.substr(at + kCentralHeaderBytes, nameLength);
        entry.mSystem = static_cast<std::uint8_t>(Number(directory, at + 5, 1));
        entry.mFlags = static_cast<std::uint16_t>(Number(directory, at + 8, 2));
        entry.mMethod = static_cast<std::uint16_t>(Number(directory, at + 10, 2));
        entry.mSums = VZipSums{static_cast<std::uint32_t>(Number(directory, at + 16, 4)),
                               Number(directory, at + 20, 4), Number(directory, at + 24, 4)};
        entry.mAttributes = static_cast<std::uint32_t>(Number(directory, at + 38, 4));
        entry.mOffset = Number(directory, at + 42, 4);
        std::uint64_t disk = Number(directory, at + 34, 2);
        const VExtraFields fields = ReadExtraFields(
            entry.mName, directory.substr(at + kCentralHeaderBytes + nameLength, extraLength),
            entry);
        // The zip64 field holds the unpacked size before the packed one, the reverse of the
        // header's order, so these calls must not be sorted to match it.
        VZip64Values wide(entry.mName, fields.mZip64);
        wide.Fill(entry.mSums.mBytes, kFull);
        wide.Fill(entry.mSums.mPackedBytes, kFull);
        wide.Fill(entry.mOffset, kFull);
        wide.Fill(disk, kFullShort);
        if (disk != 0)
            throw VOdxError{"", "", "spans several disks; expected an archive in one file"};
        at += kCentralHeaderBytes + rest;
        return entry;
    }

    // Adds the local header's values to an entry that ReadCentral has filled. Errors name the
    // entry as the central directory does, even where the local name differs.
    void ReadLocal(VZipEntry& entry)
    {
        const std::optional<std::string> header = mFile.Bytes(entry.mOffset, kLocalHeaderBytes);
        if (!header || Number(*header, 0, 4) != 0x04034b50)
            RefuseEntry(entry.mName, "its local header is not where the central directory says; "
                                     "expected a consistent archive");
        const std::uint64_t nameLength = Number(*header, 26, 2);
        const std::uint64_t extraLength = Number(*header, 28, 2);
        // Name and extra fields are read in one piece, with the lengths of this header, which may
        // differ from the central ones.
        const std::optional<std::string> rest =
            mFile.Bytes(entry.mOffset + kLocalHeaderBytes, nameLength + extraLength);
        if (!rest)
            RefuseEntry(entry.mName, "its local header runs past the end of the archive; expected "
                                     "a consistent archive");
        entry.mLocalName = rest->substr(0, nameLength);
        entry.mLocalFlags = static_cast<std::uint16_t>(Number(*header, 6, 2));
        entry.mLocalMethod = static_cast<std::uint16_t>(Number(*header, 8, 2));
        entry.mLocalSums = VZipSums{static_cast<std::uint32_t>(Number(*header, 14, 4)),
                                    Number(*header, 18, 4), Number(*header, 22, 4)};
        const VExtraFields fields = ReadExtraFields(entry.mName, rest->substr(nameLength), entry);
        entry.mbLocalZip64 = fields.mbZip64;
        VZip64Values wide(entry.mName, fields.mZip64);
        // Only the two sizes are taken, as a local header has no offset or disk field.
        wide.Fill(entry.mLocalSums.mBytes, kFull);
        wide.Fill(entry.mLocalSums.mPackedBytes, kFull);
        // The data follows the local header, so its own lengths decide: at offset 100 with a name
        // of 8 bytes and 20 bytes of extra fields it begins at 158.
        entry.mDataOffset = entry.mOffset + kLocalHeaderBytes + nameLength + extraLength;
    }

    VArchiveFile& mFile;
};

} // namespace

VZipDirectory ReadZipDirectory(VArchiveFile& file)
{
    return VDirectoryReader(file).Read();
}
