/*
 * Opens a zip archive, refuses it as a whole unless its headers are consistent, and unpacks
 * entries by name. The constructor checks in a fixed order: the name, type and packed size of each
 * entry, then how the entries lie in the file, then whether local headers and data descriptors
 * agree with the central directory. Read relies on the sizes checked there and draws on two
 * allowances, the archive's own and one that the caller passes in.
 */
#include "VZipArchive.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "OdxError.h"
#include "ZipUnpacking.h"

namespace
{

const std::uint16_t kEncrypted = 0x0001 | 0x0040; // bit 6: strongly
const std::uint16_t kNameInUtf8 = 0x0800;
// The flags by which an unpacker that reads the local header reads the entry otherwise.
const std::uint16_t kReadingFlags = kEncrypted | kSumsAfterData | kNameInUtf8;
const std::uint32_t kDescriptorSignature = 0x08074b50;
const char kAgree[] = "; expected headers that agree";

std::string TooLarge(std::size_t maxBytes)
{
    return "unpacks to more than the limit of " + std::to_string(maxBytes) +
           " bytes; expected a smaller entry";
}

std::string PastAllowance(const VAllowance& bytes)
{
    return "brings the files read to more than " + std::to_string(bytes.Limit()) +
           " bytes; expected less ODX data";
}

// The name is escaped first, since it may be refused for the very control characters it holds.
[[noreturn]] void Refuse(const std::string& name, const std::string& problem)
{
    throw VOdxError{Printable(name), "", problem};
}

// The archive's size is capped before it is multiplied, so the product fits a size_t even where
// that is narrower than the 64-bit file size.
std::size_t UnpackLimit(std::uint64_t archiveBytes)
{
    const std::uint64_t most = std::numeric_limits<std::size_t>::max() / OdxLimits::kMaxUnpackRatio;
    return static_cast<std::size_t>(std::min(archiveBytes, most)) * OdxLimits::kMaxUnpackRatio;
}

// Reads a little-endian number by going from its last byte to its first: the bytes 50 4B 07 08
// give 0x08074B50. The caller makes sure that the string holds length bytes from at on.
std::uint64_t Number(const std::string& bytes, std::size_t at, int length)
{
    std::uint64_t value = 0;
    for (int index = length - 1; index >= 0; --index)
        value =
            (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
    return value;
}

// Which of the sums differs, or "".
std::string Differing(const VZipSums& sums, const VZipSums& declared)
{
    if (sums.mCrc != declared.mCrc)
        return "CRC";
    if (sums.mPackedBytes != declared.mPackedBytes)
        return "compressed size";
    return sums.mBytes != declared.mBytes ? "size" : "";
}

bool IsEmpty(const VZipSums& sums)
{
    return sums.mCrc == 0 && sums.mPackedBytes == 0 && sums.mBytes == 0;
}

// The CRC and sizes of a data descriptor, which are of 8 bytes where the local header has a zip64
// field.
std::uint64_t SumsBytes(const VZipEntry& entry)
{
    // The CRC takes 4 bytes and each of the two sizes 8 or 4: 4 + 8 + 8 = 20, or 4 + 4 + 4 = 12.
    return entry.mbLocalZip64 ? 20 : 12;
}

// An entry's place in the archive, from its local header to the end of its data descriptor.
struct VSpan
{
    // The end is the first byte after the entry, so the next entry may begin right there.
    const VZipEntry* mpEntry;
    std::uint64_t mEnd;
};

} // namespace

// mFile is declared before mDirectory and mUnpacked, which are made from it; the order of the
// members in the class has to stay so.
VZipArchive::VZipArchive(const std::string& path)
    : mFile(path), mDirectory(ReadZipDirectory(mFile)), mUnpacked(UnpackLimit(mFile.Size()))
{
    std::map<std::string, std::string> folded;
    for (const VZipEntry& entry : mDirectory.mEntries)
    {
        CheckEntry(entry, folded);
        CheckSize(entry);
        // Points into mDirectory.mEntries, so that list must not change once the archive is open.
        mEntries.emplace(entry.mName, &entry);
    }
    CheckLayout();
    for (const VZipEntry& entry : mDirectory.mEntries)
        CheckAgreement(entry);
}

void VZipArchive::CheckName(const VZipEntry& entry)
{
    const std::string& name = entry.mName;
    std::string problem;
    if (FindUnprintable(name, ETextUse::eValue, problem) != std::string::npos)
        Refuse(name, "entry name holds " + problem);
    if (!StaysInside(name))
        Refuse(name,
               "entry name climbs out of the archive; expected a relative name without \"..\"");
    for (const std::string& unicodeName : entry.mUnicodeNames)
        if (unicodeName != name)
            Refuse(name, "entry name reads as " + Quoted(unicodeName) +
                             " by its Unicode path field; expected one name for the entry");
    if (entry.mLocalName != name)
        Refuse(name, "entry name reads as " + Quoted(entry.mLocalName) +
                         " in its local header; expected one name for the entry");
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // for ASCII.
    const bool bAscii =
        std::all_of(name.begin(), name.end(),
                    [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
    if (!bAscii && (entry.mFlags & kNameInUtf8) == 0)
        Refuse(name, "entry name is not marked as UTF-8, so unpackers read it in another code "
                     "page; expected an ASCII name or the UTF-8 flag");
    const std::string character = UncomparableCharacter(name);
    if (!character.empty())
        Refuse(name, "entry name holds " + character +
                         ", which may name another entry once case or Unicode normalisation is "
                         "taken away; expected ASCII, Latin-1, kana, CJK or Hangul letters");
}

void VZipArchive::CheckEntry(const VZipEntry& entry, std::map<std::string, std::string>& folded)
{
    const std::string& name = entry.mName;
    CheckName(entry);
    // On Unix the upper 16 bits of the attributes are the file's mode, and the mask keeps its
    // type: 0120777 gives 0120000, a symbolic link, and 0100644 gives 0100000, a plain file. A
    // type of 0 says nothing and passes.
    const std::uint32_t fileType = (entry.mAttributes >> 16) & 0170000u;
    const std::uint8_t kUnix = 3;
    if (entry.mSystem == kUnix && fileType == 0120000u)
        Refuse(name, "a symbolic link; expected a file");
    if (entry.mSystem == kUnix && fileType != 0 && fileType != 0100000u && fileType != 0040000u)
        Refuse(name, "a special file (a device, FIFO or socket); expected a file");
    // The map keeps the first name for each folded one. If "A.xml" and "a.xml" fold alike, the
    // second finds "A.xml" and is refused for its case; a second "A.xml" finds itself and is a
    // duplicate.
    const auto [place, bNew] = folded.emplace(CaseFolded(name), name);
    if (!bNew && place->second == name)
        Refuse(name, "duplicate entry; expected each name once in the archive");
    if (!bNew)
        Refuse(name, "entry name differs from " + Quoted(place->second) +
                         " only by case; expected names that a file system keeps apart");
}

void VZipArchive::CheckSize(const VZipEntry& entry) const
{
    // Runs before CheckLayout, which adds this size to an offset: a declared size close to 2^64
    // could wrap that sum and seem to fit.
    if (entry.mSums.mPackedBytes <= mFile.Size())
        return;
    Refuse(entry.mName, "compressed size of " + std::to_string(entry.mSums.mPackedBytes) +
                            " bytes runs past the end of the archive, which has " +
                            std::to_string(mFile.Size()) + "; expected data inside the archive");
}

// The length of the data descriptor after the entry's data, with or without its signature.
std::uint64_t VZipArchive::DescriptorBytes(const VZipEntry& entry)
{
    if ((entry.mFlags & kSumsAfterData) == 0)
        return 0;
    const std::optional<std::string> start =
        mFile.Bytes(entry.mDataOffset + entry.mSums.mPackedBytes, 4);
    // Without zip64 this gives 16 bytes with the signature and 12 without. Where the four bytes
    // cannot be read, the length without a signature is taken.
    return SumsBytes(entry) + (start && Number(*start, 0, 4) == kDescriptorSignature ? 4 : 0);
}

// Entries end to end from the archive's start to its central directory, each with its own bytes:
// data that two entries share unpack many times over, and bytes that no entry holds may be read
// as another entry or directory by another unpacker.
void VZipArchive::CheckLayout()
{
    std::vector<VSpan> spans;
    for (const VZipEntry& entry : mDirectory.mEntries)
        spans.push_back(
            VSpan{&entry, entry.mDataOffset + entry.mSums.mPackedBytes + DescriptorBytes(entry)});
    // The central directory may list entries in another order than they lie in the file, so they
    // are sorted by their local headers.
    std::sort(spans.begin(), spans.end(),
              [](const VSpan& a, const VSpan& b)
              { return a.mpEntry->mOffset < b.mpEntry->mOffset; });
    // Say one entry fills bytes 0 to 99, so 100 is expected next. An entry at 90 overlaps it, one
    // at 120 leaves 20 bytes unheld, and one at 100 passes. Since this starts at 0, nothing may
    // come before the first entry, and an archive without entries must begin with its directory.
    std::uint64_t expected = 0;
    const VZipEntry* pBefore = nullptr;
    for (const VSpan& span : spans)
    {
        const VZipEntry& entry = *span.mpEntry;
        if (pBefore && entry.mOffset < expected)
            Refuse(entry.mName, "its header or data lie within those of " + Quoted(pBefore->mName) +
                                    "; expected entries that do not overlap");
        if (entry.mOffset > expected)
            Refuse(entry.mName, "follows " + std::to_string(entry.mOffset - expected) +
                                    " bytes that no entry holds; expected entries end to end");
        expected = span.mEnd;
        pBefore = &entry;
    }
    if (pBefore && expected > mDirectory.mOffset)
        Refuse(pBefore->mName, "its data run into the central directory; expected them before it");
    if (expected < mDirectory.mOffset)
        throw VOdxError{"", "",
                        "holds " + std::to_string(mDirectory.mOffset - expected) +
                            " bytes before its central directory that no entry holds; expected "
                            "entries end to end"};
}

void VZipArchive::CheckAgreement(const VZipEntry& entry)
{
    const std::string& name = entry.mName;
    if (entry.mLocalMethod != entry.mMethod)
        Refuse(name, std::string("its local header differs from the central directory in its "
                                 "compression method") +
                         kAgree);
    // Only the flags that change how an entry is read are compared; the others may differ.
    if ((entry.mLocalFlags & kReadingFlags) != (entry.mFlags & kReadingFlags))
        Refuse(name, std::string("its local header differs from the central directory in its "
                                 "flags") +
                         kAgree);
    if ((entry.mFlags & kEncrypted) != 0)
        Refuse(name, "is encrypted; expected plain data");
    if (entry.mMethod != kStored && entry.mMethod != kDeflated)
        Refuse(name, "is packed by method " + std::to_string(entry.mMethod) +
                         "; expected stored or deflated data");
    if (entry.mMethod == kStored && entry.mSums.mPackedBytes != entry.mSums.mBytes)
        Refuse(name, "is stored, yet its compressed size and size differ; expected equal sizes");
    const std::string differing = Differing(entry.mLocalSums, entry.mSums);
    const bool bSumsAfterData = (entry.mFlags & kSumsAfterData) != 0;
    // A writer that puts the sums after the data may leave all of them zero in the local header.
    // If just one is filled in, all three must match.
    if (!differing.empty() && !(bSumsAfterData && IsEmpty(entry.mLocalSums)))
        Refuse(name,
               "its local header differs from the central directory in its " + differing + kAgree);
    if (bSumsAfterData)
        CheckDescriptor(entry);
}

void VZipArchive::CheckDescriptor(const VZipEntry& entry)
{
    const std::uint64_t length = DescriptorBytes(entry);
    const std::optional<std::string> descriptor =
        mFile.Bytes(entry.mDataOffset + entry.mSums.mPackedBytes, length);
    if (!descriptor)
        Refuse(entry.mName, "its data descriptor runs past the end of the archive; expected a "
                            "consistent archive");
    // Either 0 or 4. With a signature and no zip64, the CRC is at 4, the packed size at 8 and the
    // size at 12 of 16 bytes.
    const std::size_t at = static_cast<std::size_t>(length - SumsBytes(entry)); // the signature
    const int sizeBytes = entry.mbLocalZip64 ? 8 : 4;
    const VZipSums sums{static_cast<std::uint32_t>(Number(*descriptor, at, 4)),
                        Number(*descriptor, at + 4, sizeBytes),
                        Number(*descriptor, at + 4 + sizeBytes, sizeBytes)};
    const std::string differing = Differing(sums, entry.mSums);
    if (!differing.empty())
        Refuse(entry.mName, "its data descriptor differs from the central directory in its " +
                                differing + kAgree);
}

bool VZipArchive::Has(const std::string& name) const
{
    return mEntries.count(name) != 0;
}

std::string VZipArchive::Read(const std::string& name, std::size_t maxBytes, VAllowance& bytes)
{
    const auto found = mEntries.find(name);
    if (found == mEntries.end())
        throw VOdxError{name, "", "no such entry in the archive"};
    const VZipEntry& entry = *found->second;
    // These limits are held against the declared size, so a refused entry is not unpacked at all.
    // Since maxBytes is a size_t, passing this check also makes the cast below lossless.
    if (entry.mSums.mBytes > maxBytes)
        throw VOdxError{name, "", TooLarge(maxBytes)};
    // Only looks at what is left; the bytes are taken once the entry is unpacked. The archive's
    // own allowance is taken before that, and again each time the same entry is read.
    if (entry.mSums.mBytes > bytes.Left())
        throw VOdxError{name, "", PastAllowance(bytes)};
    if (!mUnpacked.Take(static_cast<std::size_t>(entry.mSums.mBytes)))
        throw VOdxError{name, "",
                        "brings what is unpacked to more than " +
                            std::to_string(OdxLimits::kMaxUnpackRatio) + " times the archive's " +
                            std::to_string(mFile.Size()) +
                            " bytes; expected an archive that is no zip bomb"};
    // The data unpack to exactly the declared size, so the declared size is what they take.
    std::string text = UnpackEntry(mFile, entry);
    bytes.Take(text.size());
    return text;
}
