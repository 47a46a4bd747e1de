/*
 * Runs the harwickctl tool with real command lines and checks its exit code, standard output and
 * standard error for up, check, convert, request and discover. Expected trees are worked out from
 * the example configuration, loaded here with LoadConfigFile, while fixed messages sit in tables
 * that share one parameterised test. Request and discover tests talk to a simulated vehicle owned
 * by the fixture, so a test can also read the simulator's counters after the run. Tests that need
 * ODX data skip themselves when the build has no ODX reader. The expected exit codes are 0 for
 * success, 1 for a failed set-up, tear-down or request, and 2 for bad input or usage.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ConfigFile/VConfigFile.h"
#include "DoIpVehicle.h"
#include "ScriptedEntity.h"
#include "TempDirectory.h"
#include "ToolRun.h"

using testing::HasSubstr;
using testing::StartsWith;

namespace
{

// Besides supplying input files, this directory serves the set-up cases as one that exists but
// from which no module can be loaded.
const std::string kExamples = HARWICK_EXAMPLES_DIRECTORY;
// The sample modules, but the bus-system proxies of both builders throw from Stop.
const std::string kStopFailingModules = STOP_FAILING_MODULE_DIRECTORY;

// The loader makes a directory absolute, which on Windows gives it a drive and backslashes.
std::string AsLoaderNamesIt(const std::string& directory)
{
    // The path goes in and comes out as UTF-8, so characters beyond ASCII survive on Windows too.
    // absolute() puts the current directory before a relative path and does not need the path to
    // exist. In C++17 u8string() returns a std::string; from C++20 on it returns std::u8string,
    // which this return type would not accept.
    return std::filesystem::absolute(std::filesystem::u8path(directory)).u8string();
}

// Splits at line feeds. A final line feed adds no empty last line, so "a\nb\n" and "a\nb" both
// give two lines, while an empty line in the middle is kept. Empty text gives an empty vector, so
// callers that take [0] or back() must first know that the tool printed something.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The indented lines under the header line of the tree output.
std::vector<std::string> Block(const std::string& tree, const std::string& header)
{
    // Collects lines from the one after the header up to the next line that does not begin with a
    // space. Empty lines do not end the block. A header that is not found gives an empty block,
    // which LineStarting turns into an empty string, so the caller's expectation fails instead of
    // passing unnoticed.
    const std::vector<std::string> lines = Lines(tree);
    std::vector<std::string> block;
    bool bInside = false;
    for (const std::string& line : lines)
    {
        if (bInside && !line.empty() && line[0] != ' ')
            break;
        if (bInside)
            block.push_back(line);
        // Set after the push, so that the header line itself stays out of the block. The whole
        // line must equal the header: looking for "ECU Engine" does not stop at a line "ECU
        // EngineControl".
        bInside = bInside || line == header;
    }
    return block;
}

// Returns the first line with the given prefix, or an empty string when there is none; a line
// shorter than the prefix does not match. Callers looking for a resource end the prefix with " (",
// so that a key which is merely the beginning of a longer key does not find the longer one's line.
std::string LineStarting(const std::vector<std::string>& block, const std::string& start)
{
    for (const std::string& line : block)
        if (line.compare(0, start.size(), start) == 0)
            return line;
    return "";
}

// The separator goes in front of a name once the text is no longer empty, so Engine and Gearbox
// give "Engine, Gearbox", one name stands alone and an empty list gives an empty string. The order
// is that of the configuration.
std::string Joined(const std::vector<VResourceDesc>& names)
{
    std::string text;
    for (const VResourceDesc& name : names)
        text += (text.empty() ? "" : ", ") + name.mKey;
    return text;
}

// How the tree names a link end of a node: the kind the key has there.
template <typename TNode>
std::string KindOf(const TNode& node, const std::vector<VResourceDesc>& receivers,
                   const std::string& key)
{
    // Transmitters are searched before receivers, and any key found in neither list counts as the
    // channel without being compared with the channel's key. A link end that names nothing in the
    // node therefore yields a "channel" line that the tree should not have, and the caller's check
    // fails. The receivers come as a parameter because the functional groups are checked with an
    // empty list in their place.
    for (const VResourceDesc& transmitter : node.mTransmitters)
        if (transmitter.mKey == key)
            return "transmitter";
    for (const VResourceDesc& receiver : receivers)
        if (receiver.mKey == key)
            return "receiver";
    return "channel";
}

// Every resource of the node has its line, and every link is on its source's line.
template <typename TNode>
void ExpectNodeShown(const std::vector<std::string>& block, const TNode& node,
                     const VResourceDesc& channel, const std::vector<VResourceDesc>& receivers)
{
    // For the channel it is enough that its line exists; what stands in the brackets is not
    // compared.
    EXPECT_THAT(LineStarting(block, "  channel " + channel.mKey + " ("),
                testing::Not(testing::IsEmpty()));
    for (const VResourceDesc& transmitter : node.mTransmitters)
        EXPECT_THAT(LineStarting(block, "  transmitter " + transmitter.mKey + " ("),
                    HasSubstr("(" + transmitter.mType + ")"));
    // Unlike the transmitter pattern above, this one leaves the closing bracket out, so a line
    // that continues after the configured type still matches.
    for (const VResourceDesc& receiver : receivers)
        EXPECT_THAT(LineStarting(block, "  receiver " + receiver.mKey + " ("),
                    HasSubstr("(" + receiver.mType));
    // The link is looked up from its source: for a link from receiver R to transmitter T, the line
    // beginning "  receiver R (" must hold "transmitter T". Both kinds are worked out from the
    // configuration, so a tree that shows an end under the wrong kind fails here. The streamed
    // text names the link, since an empty line alone would not tell which one was meant.
    for (const VLinkDesc& link : node.mLinks)
    {
        const std::string source = KindOf(node, receivers, link.mSource.mKey);
        const std::string target = KindOf(node, receivers, link.mTarget.mKey);
        EXPECT_THAT(LineStarting(block, "  " + source + " " + link.mSource.mKey + " ("),
                    HasSubstr(target + " " + link.mTarget.mKey))
            << "link " << link.mSource.mKey << " -> " << link.mTarget.mKey;
    }
}

// One example configuration to bring up, with the options its builder needs. The name is kept
// apart from the file because GoogleTest accepts only letters, digits and underscores in a test
// name, and the file names hold dots and slashes.
struct VUpCase
{
    const char* mpName;
    const char* mpFile;
    // Put directly after the file name on the command line. The FlexRay example needs both options
    // here, as the tool refuses --builder flexray without --appl-name.
    std::vector<std::string> mBuilderArguments;
};

// The case's file names it in the test's name, the same in every build.
void PrintTo(const VUpCase& upCase, std::ostream* pStream)
{
    *pStream << upCase.mpFile;
}

// Pairs a tool run with the same configuration loaded in the test, so the tests loop over what the
// file defines and hold no ECU names of their own.
class HarwickCtlUpTest : public testing::TestWithParam<VUpCase>
{
protected:
    // Builds the command line in the order command, file, builder options, extra options. For the
    // FlexRay case with {"--format", "json"} that is: up, the path of flexray.json, --builder
    // flexray --appl-name Tester --format json.
    std::vector<std::string> Arguments(std::vector<std::string> extra) const
    {
        std::vector<std::string> arguments = {"up", Example(GetParam().mpFile)};
        arguments.insert(arguments.end(), GetParam().mBuilderArguments.begin(),
                         GetParam().mBuilderArguments.end());
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }

    void SetUp() override
    {
        const std::string file = GetParam().mpFile;
        // Only files whose path begins with "odx/" depend on the reader, so the two JSON examples
        // run in every build. GTEST_SKIP returns from SetUp, so the load below is not tried on an
        // ODX file without the reader, and GoogleTest then leaves out the test body.
        if (file.find("odx/") == 0 && !HasOdxReader())
            GTEST_SKIP() << "built without the ODX reader";
        mConfig = LoadConfigFile(Example(file));
    }

    // What the tool's output is compared with. It is filled in SetUp for each test and stays empty
    // when the test is skipped.
    VSubnetComParamConfigColl mConfig;
};

TEST_P(HarwickCtlUpTest, TreeShowsEveryEcuGroupAndLinkAndReleasesEverything)
{
    const VRun run = RunTool(Arguments({}));

    // This has to be an ASSERT: the lines below take the first and the last line of the output,
    // which do not exist when the tool printed nothing.
    ASSERT_EQ(run.mExitCode, 0) << run.mErr;
    EXPECT_THAT(run.mOut, StartsWith("Bus system " + mConfig.mBusSystem.mKey + " (BusSystem)"));
    EXPECT_THAT(Lines(run.mOut)[0], HasSubstr(", started"));
    for (const VEcuDesc& ecu : mConfig.mEcus)
    {
        // ExpectNodeShown reports failures at its own lines, which are the same for every node;
        // the trace adds which ECU was being checked.
        SCOPED_TRACE("ECU " + ecu.mId.mKey);
        ExpectNodeShown(Block(run.mOut, "ECU " + ecu.mId.mKey), ecu, ecu.mDiagChannelPhys,
                        ecu.mReceivers);
    }
    for (const VFuncGroupDesc& group : mConfig.mFuncGroups)
    {
        SCOPED_TRACE("group " + group.mId.mKey);
        const std::vector<std::string> block =
            Block(run.mOut, "Functional group " + group.mId.mKey);
        // The empty list stands for the receivers, which are not compared for a group; a link end
        // that is no transmitter of the group is thus expected to be shown as its channel.
        ExpectNodeShown(block, group, group.mDiagChannelFunc, {});
        // Membership is checked from both sides. The group's line must equal the configured
        // members in their order, and each member's own "groups:" line must name the group. The
        // second check only looks for the name, as an ECU may belong to several groups.
        EXPECT_EQ(LineStarting(block, "  members: "), "  members: " + Joined(group.mEcus));
        for (const VResourceDesc& member : group.mEcus)
            EXPECT_THAT(LineStarting(Block(run.mOut, "ECU " + member.mKey), "  groups: "),
                        HasSubstr(group.mId.mKey));
    }
    // MatchesRegex compares the whole line, so any text after "nothing left behind." fails. One
    // bus-system proxy is required, while the other counts differ between the examples and are
    // left open.
    EXPECT_THAT(Lines(run.mOut).back(),
                testing::MatchesRegex("Released: 1 bus-system proxy, .*; nothing left behind\\."));
}

TEST_P(HarwickCtlUpTest, JsonParsesAndHoldsEveryEcuAndAnEmptyLeftBehind)
{
    const VRun run = RunTool(Arguments({"--format", "json"}));

    ASSERT_EQ(run.mExitCode, 0) << run.mErr;
    // parse throws on malformed text, and so does at() on a missing field; either way GoogleTest
    // reports the test as failed.
    const nlohmann::json document = nlohmann::json::parse(run.mOut);
    std::vector<std::string> shown;
    for (const nlohmann::json& ecu : document.at("ecus"))
        shown.push_back(ecu.at("name").get<std::string>());
    std::vector<std::string> configured;
    for (const VEcuDesc& ecu : mConfig.mEcus)
        configured.push_back(ecu.mId.mKey);
    // Comparing the whole vectors checks number, names and order at once, so a missing, doubled or
    // reordered ECU fails.
    EXPECT_EQ(shown, configured);
    EXPECT_TRUE(document.at("release").at("leftBehind").empty());
}

TEST_P(HarwickCtlUpTest, DotIsADigraphWithAClusterPerEcu)
{
    const VRun run = RunTool(Arguments({"--format", "dot"}));

    ASSERT_EQ(run.mExitCode, 0) << run.mErr;
    EXPECT_THAT(run.mOut, StartsWith("digraph"));
    // The closing quote belongs to the pattern: without it, an ECU whose name begins with this
    // one's could satisfy the check in its place.
    for (const VEcuDesc& ecu : mConfig.mEcus)
        EXPECT_THAT(run.mOut, HasSubstr("subgraph \"cluster_ECU " + ecu.mId.mKey + "\""));
    EXPECT_THAT(run.mOut, HasSubstr("nothing left behind"));
}

// Each case runs with every test of the fixture. The function at the end supplies the name's last
// part, giving for example Examples/HarwickCtlUpTest.DotIsADigraphWithAClusterPerEcu/FlexRay;
// without it GoogleTest would number the cases.
INSTANTIATE_TEST_SUITE_P(Examples, HarwickCtlUpTest,
                         testing::Values(VUpCase{"Rte", "vehicle.json", {}},
                                         VUpCase{"FlexRay",
                                                 "flexray.json",
                                                 {"--builder", "flexray", "--appl-name", "Tester"}},
                                         VUpCase{"Pdx", "odx/vehicle.pdx", {}},
                                         VUpCase{"OdxD", "odx/vehicle/Vehicle.odx-d", {}}),
                         [](const testing::TestParamInfo<VUpCase>& caseInfo)
                         { return std::string(caseInfo.param.mpName); });

// Converting must lose nothing that up shows. The same network is brought up once from the PDX and
// once from the JSON made of it, and the two trees must be equal character by character.
TEST(HarwickCtlConvertTest, UpOnAPdxAndOnItsConversionToJsonPrintTheSameNetwork)
{
    if (!HasOdxReader())
        GTEST_SKIP() << "built without the ODX reader";
    const VTempDirectory directory;
    const std::string converted = directory.PathOf("vehicle.json");

    const VRun convert = RunTool({"convert", Example("odx/vehicle.pdx"), "-o", converted});
    const VRun fromPdx = RunTool({"up", Example("odx/vehicle.pdx")});
    const VRun fromJson = RunTool({"up", converted});

    ASSERT_EQ(convert.mExitCode, 0) << convert.mErr;
    ASSERT_EQ(fromPdx.mExitCode, 0) << fromPdx.mErr;
    ASSERT_EQ(fromJson.mExitCode, 0) << fromJson.mErr;
    // Guards the comparison below, which would also hold if both trees left the communication
    // parameters out. 2016 is 0x7E0 in decimal.
    EXPECT_THAT(fromPdx.mOut, HasSubstr("CP_CanPhysReqId=2016"));
    EXPECT_EQ(fromJson.mOut, fromPdx.mOut);
}

// Layers on a COMPARAM-SPEC of two CAN stacks without a PROT-STACK-SNREF: read, with a note of the
// stack taken.
void WriteLayersWithAChoice(const VTempDirectory& directory)
{
    const std::string head = "<?xml version=\"1.0\"?>\n<ODX MODEL-VERSION=\"2.2.0\">\n";
    std::string stacks;
    // The two stacks differ only in ID and short name. Their order matters: the test expects DW to
    // be taken because it comes first.
    for (const char* name : {"DW", "FT"})
        stacks += std::string("<PROT-STACK ID=\"") + name + "\"><SHORT-NAME>" + name +
                  "</SHORT-NAME><PDU-PROTOCOL-TYPE>ISO_15765_3_on_ISO_15765_2</PDU-PROTOCOL-TYPE>"
                  "<COMPARAM-SUBSET-REFS><COMPARAM-SUBSET-REF ID-REF=\"CPS\"/>"
                  "</COMPARAM-SUBSET-REFS></PROT-STACK>\n";
    // Holds SPEC, which the PROTOCOL in Layers.odx-d refers to; the stacks in turn refer to CPS in
    // Subset.odx-cs. The test passes only Layers.odx-d to the tool, so the other two must lie
    // beside it in the same directory.
    directory.Write("Stacks.odx-c", head +
                                        "<COMPARAM-SPEC ID=\"SPEC\"><SHORT-NAME>Spec</SHORT-NAME>"
                                        "<PROT-STACKS>" +
                                        stacks + "</PROT-STACKS></COMPARAM-SPEC></ODX>\n");
    directory.Write("Subset.odx-cs", head + "<COMPARAM-SUBSET ID=\"CPS\"><SHORT-NAME>Subset"
                                            "</SHORT-NAME></COMPARAM-SUBSET></ODX>\n");
    directory.Write("Layers.odx-d",
                    head + "<DIAG-LAYER-CONTAINER ID=\"DLC\"><SHORT-NAME>Layers</SHORT-NAME>\n"
                           "<PROTOCOLS><PROTOCOL ID=\"PR\"><SHORT-NAME>PR</SHORT-NAME>"
                           "<COMPARAM-SPEC-REF ID-REF=\"SPEC\"/></PROTOCOL></PROTOCOLS>\n"
                           "<BASE-VARIANTS><BASE-VARIANT ID=\"Engine\"><SHORT-NAME>Engine"
                           "</SHORT-NAME><PARENT-REFS><PARENT-REF ID-REF=\"PR\"/></PARENT-REFS>"
                           "</BASE-VARIANT></BASE-VARIANTS></DIAG-LAYER-CONTAINER></ODX>\n");
}

TEST(HarwickCtlCheckTest, ReadingTheOdxReaderChoseIsNotedAndCountsAsNoProblem)
{
    if (!HasOdxReader())
        GTEST_SKIP() << "built without the ODX reader";
    const VTempDirectory directory;
    WriteLayersWithAChoice(directory);

    // The exit code must be 0 although the output holds a note: a choice the reader made is
    // reported but is no finding, unlike the problems for which check exits with 2.
    const VRun run = RunTool({"check", directory.PathOf("Layers.odx-d")});

    EXPECT_EQ(run.mExitCode, 0) << run.mOut << run.mErr;
    EXPECT_THAT(run.mOut, HasSubstr("note: " + directory.PathOf("Layers.odx-d") +
                                    ": line 4: <PROTOCOL> PR names none of the 2 PROT-STACKs of "
                                    "<COMPARAM-SPEC> Spec; took DW, the first"));
    EXPECT_THAT(run.mOut, HasSubstr("Layers.odx-d: no problems found"));
}

TEST(HarwickCtlWithoutOdxTest, PdxIsRefusedSayingTheBuildHasNoOdxReader)
{
    // The opposite condition to the other ODX tests: this one runs just in the builds where those
    // are skipped, and checks that the refusal names the lack of a reader and does not blame the
    // file.
    if (HasOdxReader())
        GTEST_SKIP() << "built with the ODX reader";

    const VRun run = RunTool({"up", Example("odx/vehicle.pdx")});

    EXPECT_EQ(run.mExitCode, 2);
    EXPECT_THAT(run.mErr, HasSubstr("vehicle.pdx: this build has no ODX reader"));
}

TEST(HarwickCtlConvertTest, ConversionToStandardOutputIsTheJsonFormat)
{
    if (!HasOdxReader())
        GTEST_SKIP() << "built without the ODX reader";
    // Without -o the converted configuration goes to standard output. It must be JSON and nothing
    // else there, since any extra line would make the parse below throw.
    const VRun run = RunTool(
        {"convert", Example("odx/vehicle/Vehicle.odx-d"), "--variant", "EngineControl_Diesel"});

    ASSERT_EQ(run.mExitCode, 0) << run.mErr;
    const nlohmann::json document = nlohmann::json::parse(run.mOut);
    EXPECT_EQ(document.at("busSystem").at("key"), "UDS_on_CAN");
    // The expected value is a JSON string, so a bare number 8000000 would not compare equal. The
    // format wants text here: a parameter of another kind is refused with "expected a string", as
    // the broken files below show.
    EXPECT_EQ(document.at("ecus").at(0).at("comParams").at("CP_P2Star"), "8000000");
}

// A file name that reaches the tool as its argument; on Windows the ANSI code page would lose
// what it lacks.
struct VPathCase
{
    // Plain ASCII, for use in the test's name and in failure messages, where the bytes of the file
    // name would not be allowed or readable.
    const char* mpName;
    // The name as UTF-8 bytes, written as escapes so that it does not depend on the encoding of
    // the source file.
    const char* mpFileName;
};

// Without this, GoogleTest would print the raw bytes of the struct, that is, two pointer values
// that tell nothing about the case.
void PrintTo(const VPathCase& pathCase, std::ostream* pStream)
{
    *pStream << pathCase.mpName;
}

class HarwickCtlPathTest : public testing::TestWithParam<VPathCase>
{
};

TEST_P(HarwickCtlPathTest, ReadsAndWritesFilesWhosePathsHoldCharactersBeyondAscii)
{
    // The directory's own name also holds a character beyond ASCII, so directory and file name are
    // both put to the test, for reading as well as for writing.
    const VTempDirectory directory("Pfad-\xC3\xA4");
    const std::string fileName = GetParam().mpFileName;
    const std::string config = directory.Write(fileName, ReadFile(Example("vehicle.json")));
    // The prefix keeps the output apart from the input in the same directory; under the same name
    // convert would write over the file it reads.
    const std::string converted = directory.PathOf("json-" + fileName);

    const VRun up = RunTool({"up", config});
    const VRun convert = RunTool({"convert", config, "-o", converted});

    EXPECT_EQ(up.mExitCode, 0) << up.mErr;
    EXPECT_THAT(up.mOut, HasSubstr("; nothing left behind."));
    ASSERT_EQ(convert.mExitCode, 0) << convert.mErr;
    // Reading the file back proves that it was written under exactly the name given. The 10 is the
    // number of ECUs in vehicle.json and has to change with that example.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(converted)).at("ecus").size(), 10u);
}

// The first name's character exists in the Western ANSI code page, so it could survive a
// conversion to it by luck. The second name consists of two three-byte UTF-8 characters that no
// single-byte code page has, so it survives only if the path is not converted that way.
INSTANTIATE_TEST_SUITE_P(
    NamesBeyondAscii, HarwickCtlPathTest,
    testing::Values(VPathCase{"InTheWesternAnsiCodePage", "Fahrzeug-\xC3\xA4.json"},
                    VPathCase{"InNoSingleByteCodePage", "\xE8\xBB\x8A\xE4\xB8\xA1.json"}),
    [](const testing::TestParamInfo<VPathCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

// One run of the tool with the exit code and the pieces of text it must produce. The tables below
// are made of these, so a new message is covered by adding a row.
struct VMessageCase
{
    // True skips the case when the build has no ODX reader. The table for builds without one would
    // otherwise see the refusal and not the message it expects.
    bool mbNeedsOdx;
    const char* mpName;
    // Everything after the program's name. It may be empty, which is how the missing subcommand is
    // tested.
    std::vector<std::string> mArguments;
    int mExitCode;
    std::vector<std::string> mExpected; // parts of the output, standard output and error together
};

void PrintTo(const VMessageCase& messageCase, std::ostream* pStream)
{
    *pStream << messageCase.mpName;
}

// Shared by the tables of message cases. The result becomes part of the test's name, so within one
// table the names must differ and may hold only letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<VMessageCase>& caseInfo)
{
    return caseInfo.param.mpName;
}

class HarwickCtlMessageTest : public testing::TestWithParam<VMessageCase>
{
};

TEST_P(HarwickCtlMessageTest, ExitsWithItsCodeAndSaysWhy)
{
    if (GetParam().mbNeedsOdx && !HasOdxReader())
        GTEST_SKIP() << "built without the ODX reader";
    // Both streams go into the failure text, because a wrong exit code alone would not show what
    // the tool objected to.
    const VRun run = RunTool(GetParam().mArguments);

    EXPECT_EQ(run.mExitCode, GetParam().mExitCode) << run.mOut << run.mErr;
    // Each part is looked for by itself in standard output followed by standard error. Their order
    // does not matter, and neither does the stream; where that counts, a test of its own compares
    // mOut and mErr.
    for (const std::string& expected : GetParam().mExpected)
        EXPECT_THAT(run.mOut + run.mErr, HasSubstr(expected));
}

// Each of these ends with exit code 2. Text that cannot be parsed is located by line and column,
// while a well-formed file with wrong content is located by the path of the field, such as
// /ecus/0/channel. The misspelled field "recievers" stands in the broken file on purpose of the
// case and must be repeated as found. The message about the length limit is split in two parts, so
// the actual size of vehicle.json is not fixed here.
INSTANTIATE_TEST_SUITE_P(
    BrokenFiles, HarwickCtlMessageTest,
    testing::Values(VMessageCase{false,
                                 "MalformedJsonNamesLineAndColumn",
                                 {"up", Example("broken/malformed.json")},
                                 2,
                                 {"malformed.json: line 4, column", "malformed JSON"}},
                    VMessageCase{false,
                                 "MissingChannelNamesItsPlace",
                                 {"up", Example("broken/missing-channel.json")},
                                 2,
                                 {"missing-channel.json: /ecus/0/channel: missing"}},
                    VMessageCase{false,
                                 "UnknownFieldNamesItsPlace",
                                 {"check", Example("broken/unknown-field.json")},
                                 2,
                                 {"unknown-field.json: /ecus/0/recievers: unknown field"}},
                    VMessageCase{
                        false,
                        "UnresolvedLinkNamesItsPlace",
                        {"up", Example("broken/unresolved-link.json")},
                        2,
                        {"/ecus/0/links/0/target: no resource has the key \"Engine_Txx\""}},
                    VMessageCase{false,
                                 "WrongKindNamesItsPlace",
                                 {"up", Example("broken/wrong-kind.json")},
                                 2,
                                 {"/busSystem/comParams/CP_Baudrate: expected a string"}},
                    VMessageCase{false,
                                 "NumberTooLargeForADoubleNamesLineAndColumn",
                                 {"check", Example("broken/number-overflow.json")},
                                 2,
                                 {"number-overflow.json: line 2, column 83: number too large for "
                                  "a double: 1e+9999; expected"}},
                    VMessageCase{false,
                                 "MissingFileCannotBeOpened",
                                 {"up", Example("missing.json")},
                                 2,
                                 {"missing.json: cannot be opened: No such file or directory"}},
                    VMessageCase{false,
                                 "FileLongerThanTheGivenLimitIsRefused",
                                 {"check", Example("vehicle.json"), "--max-config-bytes", "100"},
                                 2,
                                 {"vehicle.json: ", " bytes long, longer than 100 bytes"}},
                    VMessageCase{false,
                                 "LimitOfNoBytesIsBadUsage",
                                 {"check", Example("vehicle.json"), "--max-config-bytes", "0"},
                                 2,
                                 {"--max-config-bytes: Value 0 not in range 1"}}),
    CaseName);

// ODX data, which a build without the ODX reader refuses as a whole.
INSTANTIATE_TEST_SUITE_P(
    OdxFiles, HarwickCtlMessageTest,
    testing::Values(
        VMessageCase{
            true, "PdxIsClean", {"check", Example("odx/vehicle.pdx")}, 0, {"no problems found"}},
        VMessageCase{true,
                     "PdxThatIsNoZipArchiveIsNamed",
                     {"up", Example("odx/broken/not-a-zip.pdx")},
                     2,
                     {"not-a-zip.pdx: not a zip archive"}},
        VMessageCase{true,
                     "PdxCatalogueEntryMissingNamesItsLine",
                     {"check", Example("odx/broken/missing-entry.pdx")},
                     2,
                     {"missing-entry.pdx: index.xml: line 17: FILE \"Gearbox.odx-d\" "
                      "names no entry of the archive"}},
        VMessageCase{true,
                     "MalformedOdxNamesEntryLineAndColumn",
                     {"up", Example("odx/broken/malformed-xml.pdx")},
                     2,
                     {"malformed-xml.pdx: Vehicle.odx-d: line 26, column 13: "
                      "malformed XML"}},
        VMessageCase{true,
                     "UnresolvedOdxReferenceNamesItsLine",
                     {"up", Example("odx/broken/unresolved-ref.pdx")},
                     2,
                     {"unresolved-ref.pdx: Vehicle.odx-d: line 29: ID-REF "
                      "\"FG_Emission\" names nothing"}},
        VMessageCase{true,
                     "OdxReferenceCycleIsNamed",
                     {"up", Example("odx/broken/reference-cycle.pdx")},
                     2,
                     {"reference-cycle.pdx: Vehicle.odx-d: line 16: reference cycle"}},
        VMessageCase{true,
                     "OdxValueOfTheWrongKindIsNamed",
                     {"up", Example("odx/broken/wrong-kind.pdx")},
                     2,
                     {"wrong-kind.pdx: Vehicle.odx-d: line 25: value \"0x7E0h\" of "
                      "CP_CanPhysReqId: expected an A_UINT32 number"}},
        VMessageCase{true,
                     "InputFormatOverridesTheExtension",
                     {"check", Example("vehicle.json"), "--input-format", "pdx"},
                     2,
                     {"vehicle.json: not a zip archive"}},
        VMessageCase{true,
                     "UnknownVariantIsNamed",
                     {"up", Example("odx/vehicle.pdx"), "--variant", "Petrol"},
                     2,
                     {"no ECU-VARIANT has the short name \"Petrol\"; expected one of "
                      "\"EngineControl_Diesel\""}}),
    CaseName);

// check exits with 0 when it finds nothing and with 2 when it finds something. Several of these
// files appear again under SetUp, where up fails on them with 1. The builder decides which types
// are served: unserved-type.json yields three problems for rte, namely the transmitter's type, the
// receiver's type and the link that depends on them. The FlexRay row gives no --appl-name, which
// up requires but check does not.
INSTANTIATE_TEST_SUITE_P(
    Checks, HarwickCtlMessageTest,
    testing::Values(
        VMessageCase{
            false, "VehicleIsClean", {"check", Example("vehicle.json")}, 0, {"no problems found"}},
        VMessageCase{false,
                     "FlexRayIsCleanForItsBuilder",
                     {"check", Example("flexray.json"), "--builder", "flexray"},
                     0,
                     {"no problems found"}},
        VMessageCase{false,
                     "ChannelAsTargetIsNamed",
                     {"check", Example("problems/channel-as-target.json")},
                     2,
                     {"/ecus/0/links/0/target: ECU Engine: link Engine_Rx -> Engine_Phys",
                      "cannot be a link target", "1 problem found"}},
        VMessageCase{false,
                     "ForeignLinkIsNamed",
                     {"check", Example("problems/foreign-link.json")},
                     2,
                     {"/ecus/1/links/0/target: ECU Gearbox: link Gearbox_Phys -> Engine_Tx",
                      "is a transmitter of ECU Engine, not a resource of ECU Gearbox"}},
        VMessageCase{false,
                     "UnknownMemberIsNamed",
                     {"check", Example("problems/unknown-member.json")},
                     2,
                     {"/funcGroups/0/ecus/1: functional group Emissions: member Gearbox names "
                      "no ECU"}},
        VMessageCase{false,
                     "UnservedTypesAndTheirLinksAreNamed",
                     {"check", Example("problems/unserved-type.json")},
                     2,
                     {"/ecus/0/transmitters/0/type: ECU Engine: transmitter Engine_Tx has type "
                      "\"FrNw\", which the rte builder does not serve",
                      "/ecus/0/receivers/0/type", "/ecus/0/links/0/target", "3 problems found"}}),
    CaseName);

// Help and version exit with 0, bad usage with 2. Some expected texts end with a line feed, which
// proves that the message ends there. "22F19" has five hex digits and so makes no whole number of
// bytes; that row names no gateway, as the refusal has to come before anything is sent. The
// version row holds the number itself and must be changed together with the project's version.
INSTANTIATE_TEST_SUITE_P(
    Usage, HarwickCtlMessageTest,
    testing::Values(
        VMessageCase{false,
                     "HelpListsSubcommandsAndExitCodes",
                     {"--help"},
                     0,
                     {"Usage: harwickctl", "up", "check", "convert", "Exit codes"}},
        VMessageCase{false,
                     "UpHelpListsItsOptions",
                     {"up", "--help"},
                     0,
                     {"--builder", "--appl-name", "--format", "--modules", "--input-format",
                      "--variant", "--verbose", "- reads JSON"}},
        VMessageCase{false,
                     "CheckHelpSaysWhenItExitsWithTwo",
                     {"check", "--help"},
                     0,
                     {"exit code 2 when anything is found"}},
        VMessageCase{false, "VersionIsTheProjects", {"--version"}, 0, {"harwickctl 0.6.0"}},
        VMessageCase{false, "NoSubcommandIsBadUsage", {}, 2, {"A subcommand is required"}},
        VMessageCase{false,
                     "UnknownSubcommandIsNamedWithTheClosest",
                     {"upp", Example("vehicle.json")},
                     2,
                     {"harwickctl: unknown subcommand upp; did you mean up? (subcommands: up "
                      "check request convert"}},
        VMessageCase{false,
                     "ExtraArgumentsAreNamedInTheirOrder",
                     {"discover", "extra", "more"},
                     2,
                     {"The following arguments were not expected: extra more\n"}},
        VMessageCase{false,
                     "RequestHelpSaysSeveralRequestsAreSentInOrder",
                     {"request", "--help"},
                     0,
                     {"HEXBYTES", "more than one are sent in order on one connection", "--format"}},
        VMessageCase{false,
                     "ABadRequestAfterGoodOnesIsBadUsageBeforeAnythingIsSent",
                     {"request", Example("doip.json"), "EngineControl", "1003", "22F19"},
                     2,
                     {"HEXBYTES \"22F19\" is no request"}},
        VMessageCase{false,
                     "FilesBesideJsonAreRefused",
                     {"check", Example("vehicle.json"), "one", "two", "three"},
                     2,
                     {"vehicle.json: only PDX archives (.pdx), or directories of them, are read "
                      "together; expected this file alone\n"}},
        VMessageCase{false, "UpWithoutConfigIsBadUsage", {"up"}, 2, {"CONFIG is required"}},
        VMessageCase{false,
                     "UnknownFormatIsBadUsage",
                     {"up", Example("vehicle.json"), "--format", "xml"},
                     2,
                     {"--format"}},
        VMessageCase{false,
                     "UnknownInputFormatIsBadUsage",
                     {"check", Example("vehicle.json"), "--input-format", "xml"},
                     2,
                     {"expected json, pdx or odx-d"}},
        VMessageCase{false,
                     "UnknownOptionIsBadUsage",
                     {"up", Example("vehicle.json"), "--bogus"},
                     2,
                     {"--bogus"}},
        VMessageCase{false,
                     "FlexRayWithoutApplNameIsBadUsage",
                     {"up", Example("flexray.json"), "--builder", "flexray"},
                     2,
                     {"harwickctl: --appl-name is required with --builder flexray"}},
        VMessageCase{false,
                     "ModulesNamingNoDirectoryIsBadUsage",
                     {"up", Example("vehicle.json"), "--modules", ""},
                     2,
                     {"--modules: names no directory"}},
        VMessageCase{false,
                     "RequestModulesNamingNoDirectoryIsBadUsage",
                     {"request", Example("doip.json"), "EngineControl", "3E00", "--modules", ""},
                     2,
                     {"--modules: names no directory"}},
        VMessageCase{false,
                     "ApplNameWithRteIsBadUsage",
                     {"up", Example("vehicle.json"), "--appl-name", "Tester"},
                     2,
                     {"harwickctl: --appl-name is only for --builder flexray"}}),
    CaseName);

// A failed set-up exits with 1, and the message carries the cause. When the configuration is to
// blame, the text goes on with what check would find, so the same wording is expected here and
// under Checks. A module directory that does not exist and one without modules give different
// messages. The last row is the exception with exit code 0: for the FlexRay builder the unserved
// receiver is no failure but is shown as "not made", and the release count therefore says 0
// receivers.
INSTANTIATE_TEST_SUITE_P(
    SetUp, HarwickCtlMessageTest,
    testing::Values(
        VMessageCase{false,
                     "MissingModuleDirectoryIsNamed",
                     {"up", Example("vehicle.json"), "--modules", "/no/such/modules"},
                     1,
                     {"harwickctl: module directory does not exist: /no/such/modules"}},
        // Each fails inside the director's build, which gives back what it had made.
        VMessageCase{
            false,
            "DirectoryWithoutModulesFailsWithTheCause",
            {"up", Example("vehicle.json"), "--modules", kExamples},
            1,
            {"harwickctl: set-up failed: Network construction failed (cause: Quern "
             "module could not be loaded); Com module Quern050.dll could not be loaded from " +
             AsLoaderNamesIt(kExamples) + ": "}},
        VMessageCase{
            false,
            "FlexRayDirectoryWithoutModulesFailsWithTheCause",
            {"up", Example("flexray.json"), "--builder", "flexray", "--appl-name", "Tester",
             "--modules", kExamples},
            1,
            {"set-up failed: SkerryModule could not be loaded; Com module SkerryModule050.dll "
             "could not be loaded from " +
             AsLoaderNamesIt(kExamples) + ": "}},
        VMessageCase{false,
                     "ChannelAsTargetFailsSetUp",
                     {"up", Example("problems/channel-as-target.json")},
                     1,
                     {"harwickctl: set-up failed: Network construction failed (cause: Director "
                      "could not inter-connect resource.); the configuration check finds "
                      "/ecus/0/links/0/target: ECU Engine: link Engine_Rx -> Engine_Phys"}},
        VMessageCase{false,
                     "ForeignLinkFailsSetUp",
                     {"up", Example("problems/foreign-link.json")},
                     1,
                     {"Director could not inter-connect resource.); the configuration check "
                      "finds /ecus/1/links/0/target: ECU Gearbox: link Gearbox_Phys -> Engine_Tx",
                      "is a transmitter of ECU Engine, not a resource of ECU Gearbox"}},
        VMessageCase{false,
                     "UnknownMemberFailsSetUp",
                     {"up", Example("problems/unknown-member.json")},
                     1,
                     {"Director could not inter-connect resource.); the configuration check "
                      "finds /funcGroups/0/ecus/1: functional group Emissions: member Gearbox "
                      "names no ECU"}},
        VMessageCase{false,
                     "UnservedTypeFailsSetUpThroughTheRteBuilder",
                     {"up", Example("problems/unserved-type.json")},
                     1,
                     {"Director could not inter-connect resource.); the configuration check "
                      "finds /ecus/0/transmitters/0/type: ECU Engine: transmitter Engine_Tx has "
                      "type \"FrNw\", which the rte builder does not serve"}},
        VMessageCase{false,
                     "UnservedTypeIsShownAsNotMade",
                     {"up", Example("problems/unserved-type.json"), "--builder", "flexray",
                      "--appl-name", "Tester"},
                     0,
                     {"receiver Engine_Rx (Can/Obd) not made",
                      "1 transmitter, 0 receivers, 1 channel; nothing left behind."}}),
    CaseName);

// The tool reports the failure once and leaves what the failed tear-down held as it is.
INSTANTIATE_TEST_SUITE_P(
    TearDown, HarwickCtlMessageTest,
    testing::Values(
        VMessageCase{false,
                     "RteProxyThatCannotStopFailsWithTheProxysMessage",
                     {"up", Example("vehicle.json"), "--modules", kStopFailingModules},
                     1,
                     {"harwickctl: tear-down failed: Bus-system proxy could not be stopped: "
                      "Vehicle_CAN"}},
        VMessageCase{false,
                     "FlexRayProxyThatCannotStopFailsWithTheProxysMessage",
                     {"up", Example("flexray.json"), "--builder", "flexray", "--appl-name",
                      "Tester", "--modules", kStopFailingModules},
                     1,
                     {"tear-down failed: Bus-system proxy could not be stopped: Chassis_FlexRay"}}),
    CaseName);

// harwickctl request, against the simulated ECUs of the example DoIP vehicle in this process.
class HarwickCtlRequestTest : public testing::Test
{
protected:
    // Sends one request in the default text format. The bytes are a single argument even when they
    // contain spaces, so "22 f1 aa" is one request and not three. Tests that need several requests
    // or further options call RunTool themselves.
    VRun Request(const std::string& target, const std::string& bytes, const std::string& gateway)
    {
        return RunTool({"request", Example("doip.json"), target, bytes, "--gateway", gateway});
    }

    // GoogleTest builds a new fixture for every test, so each starts with its own vehicle. The
    // simulator's counters begin anew, and a value written by one test is not seen by another.
    VDoIpVehicle mVehicle;
};

TEST_F(HarwickCtlRequestTest, PrintsTheVinResponseAsHexAndExitsZero)
{
    const VRun run = Request("EngineControl", "22F190", mVehicle.Gateway());
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    // 62 is the service 22 plus 0x40, the mark of a positive response. F1 90 repeats the
    // identifier asked for, and the 17 bytes after it are the VIN in ASCII: 57 48 41 52 57 49 43
    // 4B is WHARWICK, followed by 000000001.
    EXPECT_EQ("EngineControl: 62 F1 90 57 48 41 52 57 49 43 4B 30 30 30 30 30 30 30 30 31\n",
              run.mOut);
    EXPECT_EQ("", run.mErr);
}

TEST_F(HarwickCtlRequestTest, PrintsANegativeResponseWithItsNameAndExitsOne)
{
    // The bytes are given in lower case with spaces, while the other tests write them joined in
    // upper case; both forms must be accepted.
    const VRun run = Request("BrakeControl", "22 f1 aa", mVehicle.Gateway());
    EXPECT_EQ(1, run.mExitCode);
    // 7F marks a negative response, 22 is the service refused and 31 the reason. The response is a
    // result and goes to standard output, yet the exit code is 1, so that a script notices the
    // refusal.
    EXPECT_EQ("BrakeControl: 7F 22 31 (negative response 0x31 requestOutOfRange)\n", run.mOut);
}

TEST_F(HarwickCtlRequestTest, PrintsEachMembersResponseToAFunctionalRequest)
{
    const VRun run = Request("AllEcus", "22F190", mVehicle.Gateway());
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    // One line for each of the three members. The ASSERT protects the index 2 below, and finding
    // BodyControl there fixes its place as the last.
    ASSERT_EQ(3u, Lines(run.mOut).size()) << run.mOut;
    EXPECT_THAT(Lines(run.mOut)[2], StartsWith("BodyControl: 62 F1 90"));
}

TEST_F(HarwickCtlRequestTest, AGatewayThatIsNotThereIsNamedAndExitsOne)
{
    // A loopback port on which nothing listens refuses the connection at once, so the test needs
    // no time-out and can expect the exact reason.
    const std::string gateway = "127.0.0.1:" + std::to_string(UnusedLoopbackPort());
    const VRun run = Request("EngineControl", "22F190", gateway);
    EXPECT_EQ(1, run.mExitCode);
    EXPECT_THAT(run.mErr, HasSubstr("set-up failed: DoIP gateway Vehicle_DoIP: DoIP entity " +
                                    gateway + ": cannot connect: connection refused"));
    EXPECT_EQ("", run.mOut);
}

TEST_F(HarwickCtlRequestTest, BytesThatAreNoRequestAndAnUnknownEcuAreUsageErrors)
{
    // The first three are no request because of an odd number of digits, a G that is no hex digit,
    // and no byte at all. In the last two the bytes are fine and the target is unknown. The line
    // feed right after "Gearbox" shows that no suggestion follows when no name is close, whereas
    // EngineControll, one letter too long, gets one.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"EngineControl", "22F19"}, "HEXBYTES \"22F19\" is no request"},
        {{"EngineControl", "22G190"}, "HEXBYTES \"22G190\" is no request"},
        {{"EngineControl", ""}, "HEXBYTES \"\" is no request"},
        {{"Gearbox", "22F190"},
         "request to Gearbox failed: no ECU or functional group named "
         "Gearbox\n"},
        {{"EngineControll", "22F190"}, "named EngineControll; did you mean EngineControl?\n"}};
    for (const auto& testCase : cases)
    {
        const VRun run = Request(testCase.first[0], testCase.first[1], mVehicle.Gateway());
        EXPECT_EQ(2, run.mExitCode) << testCase.second;
        EXPECT_THAT(run.mErr, HasSubstr(testCase.second));
    }
}

TEST_F(HarwickCtlRequestTest, UpTakesTheGatewayAndOnlyForTheDoIpBuilder)
{
    // No --builder is given, yet the DoIP module is expected, so the builder has to follow from
    // the configuration. The gateway in the output is the simulator's address, which shows that
    // the option was used.
    const VRun up = RunTool({"up", Example("doip.json"), "--gateway", mVehicle.Gateway()});
    EXPECT_EQ(0, up.mExitCode) << up.mErr;
    EXPECT_THAT(up.mOut, HasSubstr("Bus system Vehicle_DoIP (BusSystem) from DoIpModule050, "
                                   "started, Gateway=" +
                                   mVehicle.Gateway()));
    const VRun rte = RunTool(
        {"up", Example("vehicle.json"), "--builder", "rte", "--gateway", mVehicle.Gateway()});
    EXPECT_EQ(2, rte.mExitCode);
    EXPECT_THAT(rte.mErr, HasSubstr("--gateway is only for --builder doip"));
}

TEST_F(HarwickCtlRequestTest, CheckFindsNothingToRefuseInTheDoIpVehicle)
{
    // No gateway is passed: check must come to its result from the configuration alone.
    const VRun check = RunTool({"check", Example("doip.json")});
    EXPECT_EQ(0, check.mExitCode) << check.mOut;
    EXPECT_THAT(check.mOut, HasSubstr("no problems found"));
}

// A session or a written value holds for the requests after it.
TEST_F(HarwickCtlRequestTest, SendsSeveralRequestsInOrderOnOneConnection)
{
    // Three requests: 10 03 changes the session, 2E F1 8C writes ten bytes, and 22 F1 8C reads
    // them back. The second argument mixes joined and spaced digits and still counts as one
    // request.
    const VRun run = RunTool({"request", Example("doip.json"), "EngineControl", "1003",
                              "2EF18C 4E 45 57 2D 30 30 30 30 30 31", "22F18C", "--gateway",
                              mVehicle.Gateway()});
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    EXPECT_THAT(Lines(run.mOut),
                testing::ElementsAre("EngineControl: 50 03 00 32 01 F4", "EngineControl: 6E F1 8C",
                                     "EngineControl: 62 F1 8C 4E 45 57 2D 30 30 30 30 30 31"));
    // Proves that the three requests shared a connection. The output alone would not show whether
    // the tool had connected again for each of them.
    EXPECT_EQ(1u, mVehicle.Simulator().AcceptedConnections());
    EXPECT_EQ("", run.mErr);
}

TEST_F(HarwickCtlRequestTest, TheFirstFailingRequestEndsTheSequenceAndGivesTheExitCode)
{
    // The first of the four requests succeeds and the second asks for an identifier the ECU
    // refuses, so the last two must stay unsent. Two lines are printed, the refusal being the
    // second.
    const VRun run = RunTool({"request", Example("doip.json"), "BrakeControl", "22F190", "22F1AA",
                              "1003", "22F18C", "--gateway", mVehicle.Gateway()});
    EXPECT_EQ(1, run.mExitCode);
    ASSERT_EQ(2u, Lines(run.mOut).size()) << run.mOut;
    EXPECT_EQ("BrakeControl: 7F 22 31 (negative response 0x31 requestOutOfRange)",
              Lines(run.mOut)[1]);
    EXPECT_THAT(run.mErr,
                HasSubstr("harwickctl: request 2 of 4 failed; not sent: 10 03, 22 F1 8C\n"));
    // The simulator's own count confirms the tool's claim: two diagnostic messages arrived, not
    // four.
    EXPECT_EQ(2u, mVehicle.Simulator().DiagnosticMessages());
}

// BodyControl has no F18C, and an ECU keeps that to itself when asked functionally.
TEST_F(HarwickCtlRequestTest, AFunctionalRequestNamesTheMembersThatDidNotAnswer)
{
    const VRun run = Request("AllEcus", "22F18C", mVehicle.Gateway());
    // A silent member does not make the request fail. The two answers go to standard output with
    // exit code 0, and the missing one is named on standard error, so the output holds nothing but
    // responses.
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    EXPECT_EQ(2u, Lines(run.mOut).size()) << run.mOut;
    EXPECT_EQ("harwickctl: AllEcus: no answer in time from BodyControl\n", run.mErr);
}

TEST_F(HarwickCtlRequestTest, ASuppressedFunctionalRequestNamesNoMemberAsSilent)
{
    // 81 is the session type 01 with the top bit set, which tells the ECUs not to send a positive
    // response. Silence is what was asked for, so standard error has to stay empty, unlike in the
    // test before.
    const VRun run = Request("AllEcus", "1081", mVehicle.Gateway());
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    EXPECT_EQ("AllEcus: no response awaited, the request suppresses it\n", run.mOut);
    EXPECT_EQ("", run.mErr);
}

TEST_F(HarwickCtlRequestTest, JsonHasAnObjectForEachRequestSentWithItsResponses)
{
    // Four requests go in and three outcomes are expected. 22 F1 holds just half of a two-byte
    // identifier and is refused, which ends the sequence before 22 F1 90 and gives the run exit
    // code 1.
    const VRun run = RunTool({"request", Example("doip.json"), "AllEcus", "22F18C", "1081", "22F1",
                              "22F190", "--format", "json", "--gateway", mVehicle.Gateway()});
    EXPECT_EQ(1, run.mExitCode);
    const nlohmann::json outcomes = nlohmann::json::parse(run.mOut);
    // An ASSERT, because the [] operator on a const JSON array does not check its index: reading
    // outcomes[2] from a shorter array would be undefined behaviour.
    ASSERT_EQ(3u, outcomes.size()) << run.mOut;

    EXPECT_EQ("AllEcus", outcomes[0]["target"]);
    EXPECT_EQ("22 F1 8C", outcomes[0]["request"]);
    ASSERT_EQ(2u, outcomes[0]["responses"].size());
    // Responses stand in the order of the members, as in the text output, so BrakeControl is the
    // second. A positive response must not carry the "nrc" field at all, so its presence alone
    // marks a refusal.
    EXPECT_EQ("BrakeControl", outcomes[0]["responses"][1]["ecu"]);
    EXPECT_EQ("62 F1 8C 42 52 4B 2D 30 30 30 39 33 32", outcomes[0]["responses"][1]["bytes"]);
    EXPECT_FALSE(outcomes[0]["responses"][1].contains("nrc"));
    EXPECT_EQ(nlohmann::json::array({"BodyControl"}), outcomes[0]["silentMembers"]);
    EXPECT_EQ(0, outcomes[0]["exitCode"]);

    EXPECT_EQ("no response awaited, the request suppresses it", outcomes[1]["note"]);
    EXPECT_TRUE(outcomes[1]["responses"].empty());

    // All three members answer here, although a missing identifier kept BodyControl silent above.
    // A wrong length, code 13, is reported even to a functional request.
    ASSERT_EQ(3u, outcomes[2]["responses"].size());
    EXPECT_EQ("7F 22 13", outcomes[2]["responses"][0]["bytes"]);
    EXPECT_EQ("0x13", outcomes[2]["responses"][0]["nrc"]);
    EXPECT_EQ("incorrectMessageLengthOrInvalidFormat", outcomes[2]["responses"][0]["nrcName"]);
    EXPECT_EQ(1, outcomes[2]["exitCode"]);
}

TEST_F(HarwickCtlRequestTest, JsonNamesAFailedRequestsError)
{
    // An unknown target must not break the JSON format. Standard output still holds a document
    // with one outcome carrying the error, and the usual message goes to standard error besides.
    const VRun run = RunTool({"request", Example("doip.json"), "Gearbox", "22F190", "--format",
                              "json", "--gateway", mVehicle.Gateway()});
    EXPECT_EQ(2, run.mExitCode);
    const nlohmann::json outcomes = nlohmann::json::parse(run.mOut);
    ASSERT_EQ(1u, outcomes.size()) << run.mOut;
    EXPECT_EQ("no ECU or functional group named Gearbox", outcomes[0]["error"]);
    EXPECT_THAT(run.mErr, HasSubstr("request to Gearbox failed"));
}

// Each frame in the order it went or came, a long payload cut short.
TEST_F(HarwickCtlRequestTest, TraceShowsEachDoIpFrameSentAndReceived)
{
    // One request with two identifiers, F190 and F18C, chosen so that the response is long enough
    // to be shortened in the trace.
    const VRun run = RunTool({"request", Example("doip.json"), "EngineControl", "22F190F18C",
                              "--trace", "--gateway", mVehicle.Gateway()});
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    // 0E 80 is the address of the tool, 10 00 that of the gateway and 10 01 that of the ECU; a
    // diagnostic message has source and target in front of the request's bytes. In the last record
    // 24 bytes are shown, 4 of addresses, 3 of response head and 17 of VIN, and the remaining 12
    // of the 36 are cut.
    const std::vector<std::string> expected = {
        "DoIP gateway Vehicle_DoIP: DoIP out 0x0005 routing activation request: 0E 80 00 00 00 00 "
        "00\n",
        "DoIP gateway Vehicle_DoIP: DoIP in 0x0006 routing activation response: 0E 80 10 00 10 00 "
        "00 00 00\n",
        "DoIP gateway Vehicle_DoIP: DoIP out 0x8001 diagnostic message: 0E 80 10 01 22 F1 90 F1 "
        "8C\n",
        "DoIP gateway Vehicle_DoIP: DoIP in 0x8002 diagnostic message positive acknowledgement: 10 "
        "01 0E 80 00\n",
        "DoIP gateway Vehicle_DoIP: DoIP in 0x8001 diagnostic message: 10 01 0E 80 62 F1 90 57 48 "
        "41 52 57 49 43 4B 30 30 30 30 30 30 30 30 31 ... (36 bytes)\n"};
    // Each search starts where the record before it ended, so the records must appear in this
    // order, while other output may stand between them.
    std::size_t from = 0;
    for (const std::string& record : expected)
    {
        const std::size_t at = run.mErr.find(record, from);
        // Has to end the test. After a failed search, at is npos, and adding the record's size
        // would wrap round to a small offset, so the next searches would begin near the front
        // again.
        ASSERT_NE(std::string::npos, at) << "after offset " << from << ": " << record << run.mErr;
        from = at + record.size();
    }
}

// Takes over the simulated vehicle of the request tests and adds the address at which it answers
// identification.
class HarwickCtlDiscoverTest : public HarwickCtlRequestTest
{
protected:
    // Identification goes over UDP, on a port of its own that differs in general from the one in
    // Gateway(), which request connects to.
    std::string IdentificationAddress()
    {
        return "127.0.0.1:" + std::to_string(mVehicle.Simulator().UdpPort());
    }
};

TEST_F(HarwickCtlDiscoverTest, PrintsTheEntityThatAnswersVehicleIdentification)
{
    const VRun run = RunTool({"discover", "--address", IdentificationAddress()});
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    // The text is compared as a whole, so a second entity, or a second line for the same one,
    // would fail the test.
    EXPECT_EQ("VIN WHARWICK000000001, logical address 0x1000, EID 02:00:00:00:10:00, GID "
              "02:00:00:00:10:00, from " +
                  IdentificationAddress() + "\n",
              run.mOut);
}

TEST_F(HarwickCtlDiscoverTest, JsonHasAnObjectForEachEntity)
{
    const VRun run =
        RunTool({"discover", "--address", IdentificationAddress(), "--format", "json"});
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    // The outer braces make an array with one element, and the inner pairs, each beginning with a
    // string, make that element an object. Objects compare by key, so the order in which the tool
    // writes the fields does not matter, but an extra or a missing field does.
    const nlohmann::json expected = {{{"vin", "WHARWICK000000001"},
                                      {"logicalAddress", "0x1000"},
                                      {"eid", "02:00:00:00:10:00"},
                                      {"gid", "02:00:00:00:10:00"},
                                      {"from", IdentificationAddress()}}};
    EXPECT_EQ(expected, nlohmann::json::parse(run.mOut));
}

TEST_F(HarwickCtlDiscoverTest, NoAnswerExitsOneAndAnAddressThatIsNoHostAndPortTwo)
{
    const std::string silent = "127.0.0.1:" + std::to_string(UnusedLoopbackPort());
    // The time-out is kept short because the test has to sit it out. The same 200 must come back
    // in the message, which shows that the option was taken.
    const VRun none = RunTool({"discover", "--address", silent, "--timeout", "200"});
    EXPECT_EQ(1, none.mExitCode);
    EXPECT_EQ("", none.mOut);
    EXPECT_THAT(none.mErr, HasSubstr("no DoIP entity answered vehicle identification at " + silent +
                                     " within 200 ms"));
    // An address without a port is bad usage and gives 2, in contrast to the 1 for a well-formed
    // address where nobody answers.
    const VRun bad = RunTool({"discover", "--address", "127.0.0.1"});
    EXPECT_EQ(2, bad.mExitCode);
    EXPECT_THAT(bad.mErr, HasSubstr("\"127.0.0.1\" is not HOST:PORT"));
}

// Asked by default in the version any entity takes, an entity of ISO 13400-2:2019 that refuses
// version 0x02 answers; --protocol-version sends the version given.
TEST_F(HarwickCtlDiscoverTest, TheRequestIsOfTheVersionAnyEntityTakesOrOfTheOneGiven)
{
    // The values differ from those of the fixture's vehicle, so an answer from the wrong entity
    // could not pass for this one. EID and GID are set alike, and the last bytes but one follow
    // the logical address 0x2000.
    DoIp::VVehicleAnnouncement announcement;
    announcement.mVin = "WHARWICK000000003";
    announcement.mLogicalAddress = 0x2000;
    announcement.mEid = {0x02, 0, 0, 0, 0x20, 0};
    announcement.mGid = announcement.mEid;
    const VVersion3Announcer entity(announcement);
    const std::string address = entity.Endpoint().ToString();
    const std::string found = "VIN WHARWICK000000003, logical address 0x2000, EID "
                              "02:00:00:00:20:00, GID 02:00:00:00:20:00, from " +
                              address + "\n";
    const struct
    {
        // Options added to the command line; an empty list leaves the version to the tool's
        // default.
        std::vector<std::string> mVersion;
        int mExitCode;
        // The exact standard output. It is empty for version 2, where the entity does not answer
        // and the tool exits with 1.
        std::string mOut;
    } cases[] = {{{}, 0, found},
                 {{"--protocol-version", "3"}, 0, found},
                 {{"--protocol-version", "2"}, 1, ""}};
    for (const auto& given : cases)
    {
        std::vector<std::string> arguments = {"discover", "--address", address, "--timeout",
                                              "3000"};
        arguments.insert(arguments.end(), given.mVersion.begin(), given.mVersion.end());
        const VRun run = RunTool(arguments);
        // The expected code comes from the row, and standard error is added to the failure text
        // because it holds the reason when no entity was found.
        EXPECT_EQ(given.mExitCode, run.mExitCode) << run.mErr;
        EXPECT_EQ(given.mOut, run.mOut);
    }
}

// The same vehicle as ODX data: checked, set up and asked, physically and functionally.
TEST_F(HarwickCtlRequestTest, TheDoIpVehiclesPdxIsCheckedAndAskedAsItsJsonIs)
{
    if (!HasOdxReader())
        GTEST_SKIP() << "built without the ODX reader";
    // Only the input file differs from the JSON tests above. The gateway still comes from the
    // command line, as the simulator's address is known only while the test runs.
    const std::string pdx = Example("odx/doip-vehicle.pdx");

    const VRun check = RunTool({"check", pdx});
    const VRun physical =
        RunTool({"request", pdx, "EngineControl", "22F190", "--gateway", mVehicle.Gateway()});
    const VRun functional =
        RunTool({"request", pdx, "AllEcus", "22F190", "--gateway", mVehicle.Gateway()});

    EXPECT_EQ(0, check.mExitCode) << check.mOut;
    EXPECT_THAT(check.mOut, HasSubstr("doip-vehicle.pdx: no problems found"));
    EXPECT_EQ(0, physical.mExitCode) << physical.mErr;
    // The same line that the JSON configuration gives in the VIN test, so both formats must lead
    // to the same ECU address.
    EXPECT_EQ("EngineControl: 62 F1 90 57 48 41 52 57 49 43 4B 30 30 30 30 30 30 30 30 31\n",
              physical.mOut);
    EXPECT_EQ(0, functional.mExitCode) << functional.mErr;
    // ElementsAre fixes the number of answers and their order. Just the beginning of each line is
    // compared, so the members' VINs are not fixed here.
    EXPECT_THAT(Lines(functional.mOut), testing::ElementsAre(StartsWith("EngineControl: 62 F1 90"),
                                                             StartsWith("BrakeControl: 62 F1 90"),
                                                             StartsWith("BodyControl: 62 F1 90")));
}

} // namespace
