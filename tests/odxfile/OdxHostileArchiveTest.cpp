// Archives written to mislead: names that one unpacker reads otherwise than another, entries given
// twice, links, data that overlap or run past the end. Each is refused as a whole.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OdxFileFixture.h"
#include "RawZip.h"

using namespace OdxText;

namespace
{

using VRawEntries = std::vector<VRawEntry>;

// Hands out a reference into the vector, so a case changes the entry in place. It stays valid just
// until the vector grows: take it after appending, not before. With two entries of one name the
// earlier one wins.
VRawEntry& EntryNamed(VRawEntries& entries, const std::string& name)
{
    for (VRawEntry& entry : entries)
        if (entry.mName == name)
            return entry;
    // A name that the good archive does not hold ends the test here. Without the throw a case
    // could go on with an unspoilt archive, or with a reference to nothing.
    throw std::runtime_error("no entry " + name);
}

// Takes the list by value, so the caller's list keeps its length and the changed copy is returned.
VRawEntries WithCopyOf(VRawEntries entries, const std::string& name)
{
    // The argument refers into the same vector; push_back copes with that even when it has to
    // reallocate.
    entries.push_back(EntryNamed(entries, name));
    return entries;
}

// Appends the entry at the end, and callers rely on that when they go on to change entries.back().
// With the default flags of 0 the name is not marked as UTF-8, so a name outside ASCII needs kUtf8
// unless the missing mark is the point of the case.
VRawEntries WithEntry(VRawEntries entries, const std::string& name, std::uint32_t unixMode = 0,
                      std::uint16_t flags = 0)
{
    entries.emplace_back(name, Container(""));
    entries.back().mUnixMode = unixMode;
    entries.back().mFlags = flags;
    return entries;
}

// The flag of a name in UTF-8.
const std::uint16_t kUtf8 = 0x0800;

// Size of the unpacked text of kLayersFile. Cases derive wrong sizes and the numbers in the
// expected messages from it, so both follow when the text of TwoEcus changes.
std::uint32_t LayersSize()
{
    return static_cast<std::uint32_t>(TwoEcus().size());
}

// One way to spoil the good archive, with the refusal it must lead to. The change is made to the
// list of entries before RawZip turns it into bytes; faults outside the entries belong to
// VRawBytesCase.
struct VRawArchiveCase
{
    // Becomes part of the gtest name, so it must be unique within the suite and hold just letters,
    // digits and underscores.
    const char* mpName;
    // Gets its own copy of the good entries and returns the spoilt list, so no case can affect
    // another.
    std::function<VRawEntries(VRawEntries)> mEntries;
    // The message after "<archive>: ", with "@size" for the archive's size in bytes.
    std::string mExpected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the type. A
// failure then shows the case's name in place of a dump of its bytes.
void PrintTo(const VRawArchiveCase& archiveCase, std::ostream* pOut)
{
    *pOut << archiveCase.mpName;
}

// Archives written byte by byte from the good archive of TwoEcus.
class VRawArchiveTest : public OdxFileTest
{
protected:
    // The good archive of TwoEcus, entry by entry.
    static VRawEntries GoodEntries()
    {
        // The order matters to the cases: index.xml comes first, kLayersFile follows at index 1,
        // Subset.odx-cs lies right behind it and DoIp.odx-cs is last. Another order would change
        // which entry the overlap messages blame.
        VRawEntries entries;
        for (const auto& [name, text] : Entries(TwoEcus()))
            entries.emplace_back(name, text);
        return entries;
    }

    // Returns the path of the written archive and leaves its content in bytes, because the caller
    // may need the size for "@size".
    std::string WriteRaw(const VRawEntries& entries, std::string& bytes) const
    {
        bytes = RawZip(entries);
        return mDirectory.Write("vehicle.pdx", bytes);
    }
};

// Serves both TEST_F and TEST_P. A TEST_F on this class has no parameter, so it must not call
// GetParam().
class OdxHostileArchiveTest : public VRawArchiveTest,
                              public testing::WithParamInterface<VRawArchiveCase>
{
};

// Control for the refusals below: it shows that RawZip writes an archive the loader accepts, so
// that a refusal comes from the change a case makes and not from the writer.
TEST_F(OdxHostileArchiveTest, GoodArchiveWrittenByteByByteIsRead)
{
    std::string bytes;

    EXPECT_EQ(LoadConfigFile(WriteRaw(GoodEntries(), bytes)).mEcus.size(), 2u);
}

// The same control for the other layouts that cases use: deflated data, data descriptors and zip64
// entries. Without it, a loader that refused each such entry could not be told from one that finds
// the fault.
TEST_F(OdxHostileArchiveTest, GoodArchiveOfDeflatedDataWithDescriptorsIsRead)
{
    VRawEntries entries = GoodEntries();
    for (VRawEntry& entry : entries)
    {
        entry.mbDeflated = true;
        // The descriptor has to repeat the unpacked size, not the deflated one.
        // DataDescriptorWithAnotherSize is refused for being one byte off.
        entry.mDescriptorSize = static_cast<std::uint32_t>(entry.mData.size());
        // Just one entry takes the zip64 form, so that both forms are read side by side in one
        // archive.
        entry.mbZip64 = entry.mName == kLayersFile;
    }
    std::string bytes;

    EXPECT_EQ(LoadConfigFile(WriteRaw(entries, bytes)).mEcus.size(), 2u);
}

// Counterpart of Zip64EndRecordOfAnotherCount: the same call with the true count must load, with
// one less it must be refused.
TEST_F(OdxHostileArchiveTest, GoodArchiveWithAZip64EndRecordIsRead)
{
    const VRawEntries entries = GoodEntries();

    // The two empty strings stand for no bytes ahead of the archive and no archive comment; the
    // last argument is the entry count that the zip64 end record declares.
    EXPECT_EQ(
        LoadConfigFile(mDirectory.Write("vehicle.pdx", RawZip(entries, "", "", entries.size())))
            .mEcus.size(),
        2u);
}

// Compares the whole message, so a case also settles which fault is reported when an archive has
// several. Rewording a message in the loader means changing the expected text here.
TEST_P(OdxHostileArchiveTest, IsRefusedAsAWholeSayingWhy)
{
    std::string bytes;
    const std::string path = WriteRaw(GetParam().mEntries(GoodEntries()), bytes);

    // A copy, since the parameter is const and the placeholder is filled in below.
    std::string expected = GetParam().mExpected;
    const std::size_t size = expected.find("@size");
    // Cases without the placeholder skip this. The 5 is the length of "@size"; for an archive of
    // 2500 bytes, "which has @size;" becomes "which has 2500;". One occurrence is replaced, so a
    // message may use it once.
    if (size != std::string::npos)
        expected.replace(size, 5, std::to_string(bytes.size()));
    EXPECT_EQ(ErrorOfLoading(path), path + ": " + expected);
}

// This tail and the next one open with a semicolon, because they are appended straight to the
// description of the fault.
const std::string kAgree = "; expected headers that agree";
const std::string kOneName = "; expected one name for the entry";
// A complete message after the entry's name. It is shared by names with a plain "..", by a step
// such as ".. " and by a name with a colon, which are refused alike.
const std::string kClimbs =
    "entry name climbs out of the archive; expected a relative name without \"..\"";

INSTANTIATE_TEST_SUITE_P(
    Archives, OdxHostileArchiveTest,
    testing::Values(
        VRawArchiveCase{"EntryGivenTwice",
                        [](VRawEntries entries) { return WithCopyOf(entries, kLayersFile); },
                        "Layers.odx-d: duplicate entry; expected each name once in the archive"},
        VRawArchiveCase{"CatalogueGivenTwice",
                        [](VRawEntries entries) { return WithCopyOf(entries, "index.xml"); },
                        "index.xml: duplicate entry; expected each name once in the archive"},
        VRawArchiveCase{"LocalHeaderWithAnotherName",
                        [](VRawEntries entries)
                        {
                            // Changes the name in the local header alone. The central directory
                            // still says Layers.odx-d, which is why the message begins with that
                            // name.
                            EntryNamed(entries, kLayersFile).mLocalName = "../evil.odx-d";
                            return entries;
                        },
                        "Layers.odx-d: entry name reads as \"../evil.odx-d\" in its local header" +
                            kOneName},
        VRawArchiveCase{"UnicodePathFieldThatClimbsOut",
                        [](VRawEntries entries)
                        {
                            // The first argument is the name that the field's CRC is made from. As
                            // it matches the header's name, an unpacker that honours the field
                            // would take the second name.
                            EntryNamed(entries, kLayersFile).mCentralExtra =
                                UnicodePathField(kLayersFile, "../evil.odx-d");
                            return entries;
                        },
                        "Layers.odx-d: entry name reads as \"../evil.odx-d\" by its Unicode path "
                        "field" +
                            kOneName},
        VRawArchiveCase{"UnicodePathFieldThatHidesAClimb",
                        [](VRawEntries entries)
                        {
                            // The reverse of the case before: the header's name climbs and the
                            // field offers a harmless one. The expected message is the one for
                            // climbing, so the field must not excuse the header's name.
                            entries = WithEntry(entries, "../evil.odx-d");
                            entries.back().mCentralExtra =
                                UnicodePathField("../evil.odx-d", "evil.odx-d");
                            return entries;
                        },
                        "../evil.odx-d: " + kClimbs},
        VRawArchiveCase{"UnicodePathFieldWithAnotherName",
                        [](VRawEntries entries)
                        {
                            // Both names are harmless here; it is enough that they differ.
                            EntryNamed(entries, kLayersFile).mCentralExtra =
                                UnicodePathField(kLayersFile, "Other.odx-d");
                            return entries;
                        },
                        "Layers.odx-d: entry name reads as \"Other.odx-d\" by its Unicode path "
                        "field" +
                            kOneName},
        VRawArchiveCase{"StepThatWindowsReadsAsDotDot",
                        [](VRawEntries entries) { return WithEntry(entries, ".. /evil.odx-d"); },
                        ".. /evil.odx-d: " + kClimbs},
        VRawArchiveCase{"StreamOfAnotherFile",
                        [](VRawEntries entries) { return WithEntry(entries, "a:evil.odx-d"); },
                        "a:evil.odx-d: " + kClimbs},
        VRawArchiveCase{"SymbolicLink",
                        [](VRawEntries entries)
                        { return WithEntry(entries, "link.odx-d", 0120777); },
                        "link.odx-d: a symbolic link; expected a file"},
        VRawArchiveCase{
            "Fifo", [](VRawEntries entries) { return WithEntry(entries, "pipe.odx-d", 010644); },
            "pipe.odx-d: a special file (a device, FIFO or socket); expected a file"},
        VRawArchiveCase{"NameWithALineEnd",
                        [](VRawEntries entries)
                        { return WithEntry(entries, "Fake\nvehicle.pdx: fine.odx-d"); },
                        "Fake\\nvehicle.pdx: fine.odx-d: entry name holds the control character "
                        "U+000A; expected printable text"},
        VRawArchiveCase{"CompressedSizePastTheEnd",
                        [](VRawEntries entries)
                        {
                            // More than the whole archive holds, so the range ends outside the
                            // file. The two cases with 40 extra bytes stay inside it and must be
                            // caught by other checks.
                            EntryNamed(entries, kLayersFile).mCompressedSize = 1000000;
                            return entries;
                        },
                        "Layers.odx-d: compressed size of 1000000 bytes runs past the end of the "
                        "archive, which has @size; expected data inside the archive"},
        VRawArchiveCase{"CompressedSizeIntoTheDirectory",
                        [](VRawEntries entries)
                        {
                            // Has to be the last entry, as its data are the ones that the central
                            // directory follows.
                            VRawEntry& last = entries.back();
                            // Raises the declared size and leaves the data as they are. A central
                            // header has a fixed part of 46 bytes, so 40 more bytes end within the
                            // directory and not past the end of the archive.
                            last.mCompressedSize =
                                static_cast<std::uint32_t>(last.mData.size() + 40);
                            return entries;
                        },
                        "DoIp.odx-cs: its data run into the central directory; expected them "
                        "before it"},
        VRawArchiveCase{"EntriesSharingTheirData",
                        [](VRawEntries entries)
                        {
                            // The copy is renamed in the next step, as otherwise it would be
                            // refused as a duplicate entry.
                            entries.push_back(EntryNamed(entries, kLayersFile));
                            entries.back().mName = "Copy.odx-d";
                            // Index of kLayersFile in the list, behind index.xml at 0. The copy
                            // then leads to the local header of that entry, which still gives the
                            // name Layers.odx-d, and this mismatch is what gets reported.
                            entries.back().mSharesDataOf = 1;
                            return entries;
                        },
                        "Copy.odx-d: entry name reads as \"Layers.odx-d\" in its local header" +
                            kOneName},
        VRawArchiveCase{"DataReachingIntoTheNextEntry",
                        [](VRawEntries entries)
                        {
                            VRawEntry& layers = EntryNamed(entries, kLayersFile);
                            // The 40 extra bytes reach into the local header of Subset.odx-cs,
                            // which takes 30 fixed bytes and 13 for the name. The message blames
                            // the entry that is reached into and names the one that reaches.
                            layers.mCompressedSize =
                                static_cast<std::uint32_t>(layers.mData.size() + 40);
                            return entries;
                        },
                        "Subset.odx-cs: its header or data lie within those of \"Layers.odx-d\"; "
                        "expected entries that do not overlap"},
        VRawArchiveCase{"NamesThatDifferOnlyByCase",
                        [](VRawEntries entries) { return WithEntry(entries, "layers.ODX-D"); },
                        "layers.ODX-D: entry name differs from \"Layers.odx-d\" only by case; "
                        "expected names that a file system keeps apart"},
        VRawArchiveCase{"NamesThatDifferOnlyByTheCaseOfALatin1Letter",
                        [](VRawEntries entries)
                        {
                            // The two names differ in one letter, U+00E9 against U+00C9, so
                            // folding the case of ASCII alone would miss it. Both carry the UTF-8
                            // flag, or the missing flag would be a fault of its own.
                            entries = WithEntry(entries, "Caf\xC3\xA9.odx-d", 0, kUtf8);
                            return WithEntry(entries, "CAF\xC3\x89.odx-d", 0, kUtf8);
                        },
                        "CAF\xC3\x89.odx-d: entry name differs from \"Caf\xC3\xA9.odx-d\" only by "
                        "case; expected names that a file system keeps apart"},
        VRawArchiveCase{"NameWithACombiningMark",
                        [](VRawEntries entries)
                        {
                            // Both names can be shown as the same word: one has U+00E9, the other
                            // an "e" followed by U+0301. The message is about the mark itself and
                            // does not name the first entry.
                            entries = WithEntry(entries, "Caf\xC3\xA9.odx-d", 0, kUtf8);
                            return WithEntry(entries, "Cafe\xCC\x81.odx-d", 0, kUtf8);
                        },
                        "Cafe\xCC\x81.odx-d: entry name holds U+0301, which may name another "
                        "entry once case or Unicode normalisation is taken away; expected ASCII, "
                        "Latin-1, kana, CJK or Hangul letters"},
        VRawArchiveCase{"NameInUtf8WithoutItsFlag",
                        [](VRawEntries entries) { return WithEntry(entries, "Caf\xC3\xA9.odx-d"); },
                        "Caf\xC3\xA9.odx-d: entry name is not marked as UTF-8, so unpackers read "
                        "it in another code page; expected an ASCII name or the UTF-8 flag"},
        VRawArchiveCase{"UnicodePathFieldWithAStaleCrc",
                        [](VRawEntries entries)
                        {
                            // This overload takes the field's name first and then a CRC, unlike
                            // the one with two names. The CRC does not belong to the header's
                            // name, so some unpackers ignore the field while others may follow it;
                            // the loader must refuse it all the same.
                            EntryNamed(entries, kLayersFile).mCentralExtra =
                                UnicodePathField("Other.odx-d", 0x12345678);
                            return entries;
                        },
                        "Layers.odx-d: entry name reads as \"Other.odx-d\" by its Unicode path "
                        "field" +
                            kOneName},
        VRawArchiveCase{"LocalHeaderWithAnotherCrc",
                        [](VRawEntries entries)
                        {
                            // Sets the CRC of the local header alone, so the two headers disagree
                            // while the data still match the central directory.
                            EntryNamed(entries, kLayersFile).mLocalCrc = 0x12345678;
                            return entries;
                        },
                        "Layers.odx-d: its local header differs from the central directory in its "
                        "CRC" +
                            kAgree},
        VRawArchiveCase{"EncryptedEntry",
                        [](VRawEntries entries)
                        {
                            // Bit 0 of the flags marks an entry as encrypted. The text itself is
                            // left as it was, so the refusal has to come from the flag.
                            EntryNamed(entries, kLayersFile).mFlags = 0x0001;
                            return entries;
                        },
                        "Layers.odx-d: is encrypted; expected plain data"},
        VRawArchiveCase{"EntryOfAnotherMethod",
                        [](VRawEntries entries)
                        {
                            EntryNamed(entries, kLayersFile).mMethod = 12;
                            return entries;
                        },
                        "Layers.odx-d: is packed by method 12; expected stored or deflated data"},
        VRawArchiveCase{"DataThatDoNotKeepTheirCrc",
                        [](VRawEntries entries)
                        {
                            // Unlike mLocalCrc above, this is the CRC that the data are checked
                            // against, so the fault shows when the data are read.
                            EntryNamed(entries, kLayersFile).mCrc = 0x12345678;
                            return entries;
                        },
                        "Layers.odx-d: its data do not keep the CRC that the central directory "
                        "declares; expected the data that were packed"},
        VRawArchiveCase{"DeflatedDataThatUnpackToMore",
                        [](VRawEntries entries)
                        {
                            VRawEntry& layers = EntryNamed(entries, kLayersFile);
                            // Needed to reach the check on unpacking: a stored entry with a wrong
                            // size is refused earlier for having two different sizes, as
                            // StoredDataOfAnotherSize shows.
                            layers.mbDeflated = true;
                            // Declares 10 bytes too few. With a text of 5000 bytes the header says
                            // 4990, and unpacking must stop with an error once it passes that.
                            layers.mSize = LayersSize() - 10;
                            return entries;
                        },
                        "Layers.odx-d: unpacks to more than the " +
                            std::to_string(LayersSize() - 10) +
                            " bytes that the central directory declares; expected the declared "
                            "size"},
        VRawArchiveCase{"DeflatedDataThatUnpackToLess",
                        [](VRawEntries entries)
                        {
                            VRawEntry& layers = EntryNamed(entries, kLayersFile);
                            layers.mbDeflated = true;
                            // Declares 10 bytes too many. The message gives both numbers, for a
                            // text of 5000 bytes "unpacks to 5000 bytes, not the 5010".
                            layers.mSize = LayersSize() + 10;
                            return entries;
                        },
                        "Layers.odx-d: unpacks to " + std::to_string(LayersSize()) +
                            " bytes, not the " + std::to_string(LayersSize() + 10) +
                            " that the central directory declares; expected the declared size"},
        VRawArchiveCase{"StoredDataOfAnotherSize",
                        [](VRawEntries entries)
                        {
                            // The compressed size keeps its true value, so the two sizes of a
                            // stored entry, which must be equal, differ by 10.
                            EntryNamed(entries, kLayersFile).mSize = LayersSize() + 10;
                            return entries;
                        },
                        "Layers.odx-d: is stored, yet its compressed size and size differ; "
                        "expected equal sizes"},
        VRawArchiveCase{"DataDescriptorWithAnotherSize",
                        [](VRawEntries entries)
                        {
                            // One byte off is enough, which shows that the sizes are compared
                            // exactly.
                            EntryNamed(entries, kLayersFile).mDescriptorSize = LayersSize() + 1;
                            return entries;
                        },
                        "Layers.odx-d: its data descriptor differs from the central directory in "
                        "its size" +
                            kAgree},
        VRawArchiveCase{"Zip64EntryReachingIntoTheNextEntry",
                        [](VRawEntries entries)
                        {
                            // Repeats DataReachingIntoTheNextEntry with the reaching entry in
                            // zip64 form, so the overlap must be found from sizes given that way
                            // too. The expected message is the same.
                            VRawEntry& layers = EntryNamed(entries, kLayersFile);
                            layers.mbZip64 = true;
                            layers.mCompressedSize = LayersSize() + 40;
                            return entries;
                        },
                        "Subset.odx-cs: its header or data lie within those of \"Layers.odx-d\"; "
                        "expected entries that do not overlap"},
        VRawArchiveCase{"Zip64EntryThatTheEntryBeforeReachesInto",
                        [](VRawEntries entries)
                        {
                            // Here the entry that is reached into has the zip64 form, and the one
                            // that reaches keeps the plain form.
                            EntryNamed(entries, "Subset.odx-cs").mbZip64 = true;
                            EntryNamed(entries, kLayersFile).mCompressedSize = LayersSize() + 40;
                            return entries;
                        },
                        "Subset.odx-cs: its header or data lie within those of \"Layers.odx-d\"; "
                        "expected entries that do not overlap"},
        VRawArchiveCase{"Zip64EntrySharingTheDataOfAnother",
                        [](VRawEntries entries)
                        {
                            // EntriesSharingTheirData once more, with the copy in zip64 form; the
                            // answer must not depend on the form.
                            entries.push_back(EntryNamed(entries, kLayersFile));
                            entries.back().mName = "Copy.odx-d";
                            entries.back().mSharesDataOf = 1;
                            entries.back().mbZip64 = true;
                            return entries;
                        },
                        "Copy.odx-d: entry name reads as \"Layers.odx-d\" in its local header" +
                            kOneName},
        VRawArchiveCase{"MoreEntriesThanTheLimit",
                        [](VRawEntries entries)
                        {
                            // Stops at 10001 entries, one above the limit, however many the good
                            // archive holds: with 4 to begin with, doc0.txt to doc9996.txt are
                            // added. The names are distinct, so the count is what gets refused.
                            for (int index = 0; entries.size() <= 10000; ++index)
                                entries.emplace_back("doc" + std::to_string(index) + ".txt", "");
                            return entries;
                        },
                        "holds 10001 entries; expected at most 10000"}),
    [](const testing::TestParamInfo<VRawArchiveCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

// Archives whose entries are good, within bytes that an unpacker may read otherwise.
struct VRawBytesCase
{
    const char* mpName;
    // Returns the finished bytes of the archive, since these faults lie around the entries and
    // cannot be put into the list.
    std::function<std::string(const VRawEntries&)> mBytes;
    std::string mExpected; // after "<archive>: "
};

void PrintTo(const VRawBytesCase& bytesCase, std::ostream* pOut)
{
    *pOut << bytesCase.mpName;
}

// A class of its own, because a fixture has one parameter type and these cases produce bytes, not
// entries.
class OdxHostileArchiveBytesTest : public VRawArchiveTest,
                                   public testing::WithParamInterface<VRawBytesCase>
{
};

TEST_P(OdxHostileArchiveBytesTest, AreRefusedAsAWholeSayingWhy)
{
    // Writes the bytes as the case made them, without WriteRaw, which would build the archive
    // anew.
    const std::string path = mDirectory.Write("vehicle.pdx", GetParam().mBytes(GoodEntries()));

    EXPECT_EQ(ErrorOfLoading(path), path + ": " + GetParam().mExpected);
}

const std::string kSecondEndRecord =
    "holds more than one end record; expected one, which every unpacker reads alike";

INSTANTIATE_TEST_SUITE_P(
    Archives, OdxHostileArchiveBytesTest,
    testing::Values(
        VRawBytesCase{"ArchiveAfterAnotherOfOtherData",
                      [](VRawEntries entries)
                      {
                          // Has to be packed before the next step changes the text, so that the
                          // two archives hold different data under the same names.
                          const std::string first = RawZip(entries);
                          EntryNamed(entries, kLayersFile).mData = TwoEcus("DoIP");
                          // Puts the first archive ahead of the second. An unpacker that stops at
                          // the first end record and one that searches from the end would read
                          // different data.
                          return RawZip(entries, first);
                      },
                      kSecondEndRecord},
        VRawBytesCase{"EndRecordInTheCommentOfAnother",
                      [](const VRawEntries& entries)
                      {
                          const std::string archive = RawZip(entries);
                          // An end record without a comment is 22 bytes long, so this takes the
                          // whole record and makes it the comment of another. A search from the
                          // end of the file meets the inner record first.
                          return RawZip(entries, "", archive.substr(archive.size() - 22));
                      },
                      kSecondEndRecord},
        VRawBytesCase{"Zip64EndRecordOfAnotherCount",
                      [](const VRawEntries& entries)
                      { return RawZip(entries, "", "", entries.size() - 1); },
                      "inconsistent zip archive: its end record and its zip64 end record "
                      "disagree; expected a consistent archive"},
        VRawBytesCase{"BytesBeforeTheFirstEntry",
                      [](const VRawEntries& entries)
                      { return RawZip(entries, std::string(100, 'x')); },
                      "index.xml: follows 100 bytes that no entry holds; expected entries end to "
                      "end"},
        VRawBytesCase{"BytesAfterTheEndRecord",
                      [](const VRawEntries& entries) { return RawZip(entries) + "tail"; },
                      "inconsistent zip archive: its end record's comment does not reach the "
                      "archive's end; expected a consistent archive"}),
    [](const testing::TestParamInfo<VRawBytesCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

// The entries with comments of the given texts as further ODX files, in this order.
VEntries WithPads(VEntries entries, const std::vector<std::string>& pads)
{
    // Names in archive order, beginning with the catalogue itself.
    std::vector<std::string> files;
    for (const auto& entry : entries)
        files.push_back(entry.first);
    for (std::size_t index = 0; index < pads.size(); ++index)
    {
        // Counts from 1, so the third pad is Pad3.odx-d, as the messages expected below say.
        files.push_back("Pad" + std::to_string(index + 1) + ".odx-d");
        // XML forbids "--" inside a comment, so a pad must not contain it. The markup adds 7 bytes
        // to the length of the pad.
        entries.emplace_back(files.back(), "<!--" + pads[index] + "-->");
    }
    // Writes the catalogue anew so that it lists the pads as well. It leaves out the first name,
    // its own, which requires that the given entries are not empty and begin with the catalogue.
    entries.front().second = Catalog(std::vector<std::string>(files.begin() + 1, files.end()));
    return entries;
}

TEST_F(OdxFileTest, ArchiveWhoseFilesTogetherPassTheLimitIsRefusedAtTheFileThatPassesIt)
{
    // Two pads of 400007 bytes with their markup come to 800014, and the third makes 1200021. The
    // limit of 1000000 is thus passed at Pad3 as long as the other files stay below 199986 bytes
    // together.
    const std::string pad = Noise(400000);
    const std::string path = WritePdx(WithPads(Entries(TwoEcus()), {pad, pad, pad}));
    VConfigFileOptions options;
    options.mMaxOdxXmlBytes = 1000000;

    EXPECT_EQ(ErrorOfLoading(path, options),
              path + ": Pad3.odx-d: brings the files read to more than 1000000 bytes; expected "
                     "less ODX data");
}

TEST_F(OdxFileTest, ArchiveThatUnpacksToMoreThanAHundredTimesItsSizeIsRefusedAsABomb)
{
    // 8388608 equal characters deflate to a tiny part of their size. The pad is refused if the
    // archive is smaller than about 83886 bytes, a hundredth of it.
    const std::string path = WritePdx(WithPads(Entries(TwoEcus()), {std::string(8u << 20, ' ')}));

    // Loads with the default options, so the ratio must be what stops it. The size in the message
    // is read from the written file, as it depends on how well the data were packed.
    EXPECT_EQ(ErrorOfLoading(path),
              path + ": Pad1.odx-d: brings what is unpacked to more than 100 times the archive's " +
                  std::to_string(std::filesystem::file_size(path)) +
                  " bytes; expected an archive that is no zip bomb");
}

} // namespace
