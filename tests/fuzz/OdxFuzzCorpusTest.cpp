// The ODX fuzzer's run on the example vehicle in each of its input forms, and on the corpus: an
// input of every hostile kind that the reader refuses, and every input with which the fuzzer
// found a fault, each ending as its table says.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OdxInputRun.h"
#include "TempDirectory.h"

using testing::HasSubstr;

namespace
{

const std::string kExample = HARWICK_ODX_EXAMPLE_DIRECTORY;

class OdxFuzzRunTest : public testing::Test
{
protected:
    VTempDirectory mDirectory;
    VOdxInputRun mRun{mDirectory.PathOf("run"), kExample + "/vehicle"};
};

TEST_F(OdxFuzzRunTest, ExampleVehicleIsReadInEveryInputForm)
{
    EXPECT_EQ(mRun.Run(ReadBytes(kExample + "/vehicle.pdx")), "");
    EXPECT_EQ(mRun.Run(PartsOf(kExample + "/vehicle")), "");
    EXPECT_EQ(mRun.Run(ReadBytes(kExample + "/vehicle/Vehicle.odx-d")), "");
}

TEST_F(OdxFuzzRunTest, PartsWithoutACatalogueAreListedInOne)
{
    const std::string parts = PartsOf(kExample + "/vehicle");
    const std::size_t catalog = parts.find("=== index.xml\n");

    EXPECT_EQ(mRun.Run(parts.substr(0, catalog)), "");
}

TEST_F(OdxFuzzRunTest, FirstLineChoosesTheEcuVariant)
{
    const std::string parts = PartsOf(kExample + "/vehicle");

    EXPECT_EQ(mRun.Run("#variant EngineControl_Diesel\n" + parts), "");
    EXPECT_THAT(mRun.Run("#variant NoSuch\n" + parts),
                HasSubstr("no ECU-VARIANT has the short name \"NoSuch\"; expected one of "
                          "\"EngineControl_Diesel\""));
}

struct VOdxCorpusFile
{
    const char* mpName;
    const char* mpMessage; // the reader's (a part of it for a hostile input); "": read through
};

void PrintTo(const VOdxCorpusFile& file, std::ostream* pStream)
{
    *pStream << file.mpName;
}

std::string CaseName(const testing::TestParamInfo<VOdxCorpusFile>& info)
{
    std::string name = info.param.mpName;
    for (char& character : name)
        if (!std::isalnum(static_cast<unsigned char>(character)))
            character = '_';
    return name;
}

class OdxFuzzCorpusTest : public OdxFuzzRunTest, public testing::WithParamInterface<VOdxCorpusFile>
{
};

TEST_P(OdxFuzzCorpusTest, InputIsRefusedSayingWhy)
{
    const std::string input =
        ReadBytes(std::string(HARWICK_ODX_CORPUS_DIRECTORY "/") + GetParam().mpName);
    ASSERT_FALSE(input.empty());

    EXPECT_THAT(mRun.Run(input), HasSubstr(GetParam().mpMessage));
}

const VOdxCorpusFile kHostile[] = {
    {"hostile-second-root.odx-d", "content after the root element (a second element)"},
    {"hostile-text-after-root.odx-d", "content after the root element; expected nothing"},
    {"hostile-undefined-entity.odx-d", "&lol9; refers to an entity that XML does not define"},
    {"hostile-dtd-entity.odx-d", "a document type declaration (<!DOCTYPE)"},
    {"hostile-reference-to-zero.odx-d", "&#0; names a character that XML does not allow"},
    {"hostile-line-end-in-name.odx-d",
     "\"Engine\\nvehicle.pdx: forged line\" holds the control character U+000A"},
    {"hostile-control-character.odx-d", "character U+001B, which XML does not allow"},
    {"hostile-invalid-utf8.odx-d", "not valid UTF-8 (byte 0xC3)"},
    {"hostile-utf16.odx-d", "encoded in UTF-16 (little-endian); expected UTF-8"},
    {"hostile-latin1-declared.odx-d", "declares the encoding \"ISO-8859-1\""},
    {"hostile-attribute-twice.odx-d", "attribute \"ID\" given twice in one element"},
    {"hostile-long-short-name.odx-d", "<SHORT-NAME> of 129 characters; expected at most 128"},
    {"hostile-value-uint32-overflow.odx-d", "value \"99999999999\" of CP_Baudrate"},
    {"hostile-value-nan.odx-d", "value \"nan\" of CP_Baudrate"},
    {"hostile-value-inf.odx-d", "value \"inf\" of CP_Baudrate"},
    {"hostile-value-hex-float.odx-d", "value \"0x1p3\" of CP_Baudrate"},
    {"hostile-comment-double-hyphen.odx-d", "\"--\" inside a comment"},
    {"hostile-unreachable-cycle.odx-d",
     "reference cycle: <FUNCTIONAL-GROUP> Spare_A -> <FUNCTIONAL-GROUP> Spare_B -> "
     "<FUNCTIONAL-GROUP> Spare_A"},
    {"hostile-duplicate-entry.pdx", "Vehicle.odx-d: duplicate entry"},
    {"hostile-two-catalogues.pdx", "index.xml: duplicate entry"},
    {"hostile-local-name.pdx", "reads as \"../evil.odx-d\" in its local header"},
    {"hostile-unicode-path.pdx", "reads as \"../evil.odx-d\" by its Unicode path field"},
    {"hostile-space-dot-dot.pdx", ".. /evil.odx-d: entry name climbs out of the archive"},
    {"hostile-symlink.pdx", "link.odx-d: a symbolic link; expected a file"},
    {"hostile-size-past-end.pdx", "compressed size of 10000000 bytes runs past the end"},
    {"hostile-shared-data.pdx", "Copy.odx-d: entry name reads as \"Vehicle.odx-d\""},
    {"hostile-overlap.pdx", "lie within those of \"ISO_15765_2.odx-cs\""},
    // Small archives that make much: every ECU's copies of many empty defaults, every ECU a member
    // of every group of a long chain, a long chain whose every PARENT-REF excludes a name.
    {"amplify-defaults.pdx", "steps (2 for each of the 548186 bytes of XML read, at least 1048576) "
                             "with the parameter settings looked at"},
    {"amplify-groups.pdx", "runs out of its budget of 1048576 steps"},
    {"amplify-excluded.pdx", "runs out of its budget of 1048576 steps"},
};
INSTANTIATE_TEST_SUITE_P(Hostile, OdxFuzzCorpusTest, testing::ValuesIn(kHostile), &CaseName);

class OdxFuzzFindingTest : public OdxFuzzCorpusTest
{
};

TEST_P(OdxFuzzFindingTest, RunEndsWithTheReadersOwnMessageOrReadsThrough)
{
    const std::string input =
        ReadBytes(std::string(HARWICK_ODX_CORPUS_DIRECTORY "/") + GetParam().mpName);
    ASSERT_FALSE(input.empty());

    EXPECT_EQ(mRun.Run(input), GetParam().mpMessage);
}

// A PARENT-REF in a base variant without an ID ended the run with std::out_of_range from the ID
// index, which numbered only the layers that hold an element with an ID.
const VOdxCorpusFile kFindings[] = {
    {"finding-layer-without-id.odx-d", ""},
};
INSTANTIATE_TEST_SUITE_P(Findings, OdxFuzzFindingTest, testing::ValuesIn(kFindings), &CaseName);

// Seeds that take the fuzzer where the example vehicle does not: DoIP addresses, a protocol stack
// chosen by the physical link's type, names excluded on the way up, an ECU variant chosen.
const VOdxCorpusFile kReach[] = {
    {"reach-doip-vehicle.parts", ""},
    {"reach-stack-choice.parts", ""},
    {"reach-not-inherited.parts", ""},
    {"reach-variant.parts", ""},
};
INSTANTIATE_TEST_SUITE_P(Reach, OdxFuzzFindingTest, testing::ValuesIn(kReach), &CaseName);

} // namespace
