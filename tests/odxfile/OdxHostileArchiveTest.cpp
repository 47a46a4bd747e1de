// Archives written to mislead: names that one unpacker reads otherwise than another, entries given
// twice, links, data that overlap or run past the end. Each is refused as a whole.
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

VRawEntry& EntryNamed(VRawEntries& entries, const std::string& name)
{
    for (VRawEntry& entry : entries)
        if (entry.mName == name)
            return entry;
    throw std::runtime_error("no entry " + name);
}

VRawEntries WithCopyOf(VRawEntries entries, const std::string& name)
{
    entries.push_back(EntryNamed(entries, name));
    return entries;
}

VRawEntries WithEntry(VRawEntries entries, const std::string& name, std::uint32_t unixMode = 0)
{
    entries.push_back(VRawEntry{name, Container(""), {}, "", unixMode, {}, {}});
    return entries;
}

struct VRawArchiveCase
{
    const char* mpName;
    std::function<VRawEntries(VRawEntries)> mEntries;
    // The message after "<archive>: ", with "@size" for the archive's size in bytes.
    std::string mExpected;
};

void PrintTo(const VRawArchiveCase& archiveCase, std::ostream* pOut)
{
    *pOut << archiveCase.mpName;
}

class OdxHostileArchiveTest : public OdxFileTest,
                              public testing::WithParamInterface<VRawArchiveCase>
{
protected:
    // The good archive of TwoEcus, entry by entry.
    static VRawEntries GoodEntries()
    {
        VRawEntries entries;
        for (const auto& [name, text] : Entries(TwoEcus()))
            entries.push_back(VRawEntry{name, text, {}, "", 0, {}, {}});
        return entries;
    }

    std::string WriteRaw(const VRawEntries& entries, std::string& bytes) const
    {
        bytes = RawZip(entries);
        return mDirectory.Write("vehicle.pdx", bytes);
    }
};

TEST_F(OdxHostileArchiveTest, GoodArchiveWrittenByteByByteIsRead)
{
    std::string bytes;

    EXPECT_EQ(LoadConfigFile(WriteRaw(GoodEntries(), bytes)).mEcus.size(), 2u);
}

TEST_P(OdxHostileArchiveTest, IsRefusedAsAWholeSayingWhy)
{
    std::string bytes;
    const std::string path = WriteRaw(GetParam().mEntries(GoodEntries()), bytes);

    std::string expected = GetParam().mExpected;
    const std::size_t size = expected.find("@size");
    if (size != std::string::npos)
        expected.replace(size, 5, std::to_string(bytes.size()));
    EXPECT_EQ(ErrorOfLoading(path), path + ": " + expected);
}

const std::string kInconsistent =
    "inconsistent zip archive: a local header differs from the central directory, or an entry's "
    "data runs into it; expected a consistent archive";
const std::string kOneName = "; expected one name for the entry";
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
                            EntryNamed(entries, kLayersFile).mLocalName = "../evil.odx-d";
                            return entries;
                        },
                        "Layers.odx-d: entry name reads as \"../evil.odx-d\" in its local header" +
                            kOneName},
        VRawArchiveCase{"UnicodePathFieldThatClimbsOut",
                        [](VRawEntries entries)
                        {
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
                            entries = WithEntry(entries, "../evil.odx-d");
                            entries.back().mCentralExtra =
                                UnicodePathField("../evil.odx-d", "evil.odx-d");
                            return entries;
                        },
                        "../evil.odx-d: " + kClimbs},
        VRawArchiveCase{"UnicodePathFieldWithAnotherName",
                        [](VRawEntries entries)
                        {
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
                            EntryNamed(entries, kLayersFile).mCompressedSize = 1000000;
                            return entries;
                        },
                        "Layers.odx-d: compressed size of 1000000 bytes runs past the end of the "
                        "archive, which has @size; expected data inside the archive"},
        VRawArchiveCase{"CompressedSizeIntoTheDirectory",
                        [](VRawEntries entries)
                        {
                            VRawEntry& last = entries.back();
                            last.mCompressedSize =
                                static_cast<std::uint32_t>(last.mData.size() + 40);
                            return entries;
                        },
                        kInconsistent},
        VRawArchiveCase{"EntriesSharingTheirData",
                        [](VRawEntries entries)
                        {
                            entries.push_back(EntryNamed(entries, kLayersFile));
                            entries.back().mName = "Copy.odx-d";
                            entries.back().mSharesDataOf = 1;
                            return entries;
                        },
                        "Copy.odx-d: entry name reads as \"Layers.odx-d\" in its local header" +
                            kOneName},
        VRawArchiveCase{"DataReachingIntoTheNextEntry",
                        [](VRawEntries entries)
                        {
                            VRawEntry& layers = EntryNamed(entries, kLayersFile);
                            layers.mCompressedSize =
                                static_cast<std::uint32_t>(layers.mData.size() + 40);
                            return entries;
                        },
                        "Subset.odx-cs: its header or data lie within those of \"Layers.odx-d\"; "
                        "expected entries that do not overlap"},
        VRawArchiveCase{"MoreEntriesThanTheLimit",
                        [](VRawEntries entries)
                        {
                            for (int index = 0; entries.size() <= 10000; ++index)
                                entries.push_back(VRawEntry{
                                    "doc" + std::to_string(index) + ".txt", "", {}, "", 0, {}, {}});
                            return entries;
                        },
                        "holds 10001 entries; expected at most 10000"}),
    [](const testing::TestParamInfo<VRawArchiveCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

TEST_F(OdxFileTest, ArchiveWhoseFilesTogetherPassTheLimitIsRefusedAtTheFileThatPassesIt)
{
    VEntries entries = Entries(TwoEcus());
    std::vector<std::string> files;
    for (const auto& entry : entries)
        files.push_back(entry.first);
    for (const char* pad : {"Pad1.odx-d", "Pad2.odx-d", "Pad3.odx-d"})
    {
        entries.emplace_back(pad, "<!--" + std::string(400000, ' ') + "-->");
        files.emplace_back(pad);
    }
    entries.front().second = Catalog(std::vector<std::string>(files.begin() + 1, files.end()));
    const std::string path = WritePdx(entries);
    VConfigFileOptions options;
    options.mMaxOdxXmlBytes = 1000000;

    EXPECT_EQ(ErrorOfLoading(path, options),
              path + ": Pad3.odx-d: brings the files read to more than 1000000 bytes; expected "
                     "less ODX data");
}

} // namespace
