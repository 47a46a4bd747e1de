#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ChildProcess.h"
#include "ConfigFile/VConfigFile.h"
#include "TemporaryDirectory.h"

using testing::HasSubstr;
using testing::StartsWith;

namespace
{

const std::string kExamples = HARWICK_EXAMPLES_DIRECTORY;

struct VRun
{
    int mExitCode = -1;
    std::string mOut;
    std::string mErr;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the built tool with the arguments and waits for it.
VRun RunTool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), HARWICKCTL_PATH);
    const VTemporaryDirectory captures("harwickctl");
    const std::string outPath = captures.FilePath("out.txt");
    const std::string errPath = captures.FilePath("err.txt");
    VRun run;
    run.mExitCode = RunChildProcess(arguments, outPath, errPath);
    run.mOut = ReadFile(outPath);
    run.mErr = ReadFile(errPath);
    // Under the sanitizers the tool runs sanitized too; a report of theirs fails every case.
    EXPECT_THAT(run.mErr, testing::Not(HasSubstr("Sanitizer"))) << run.mErr;
    return run;
}

std::string Example(const std::string& name)
{
    return kExamples + "/" + name;
}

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
    const std::vector<std::string> lines = Lines(tree);
    std::vector<std::string> block;
    bool bInside = false;
    for (const std::string& line : lines)
    {
        if (bInside && !line.empty() && line[0] != ' ')
            break;
        if (bInside)
            block.push_back(line);
        bInside = bInside || line == header;
    }
    return block;
}

std::string LineStarting(const std::vector<std::string>& block, const std::string& start)
{
    for (const std::string& line : block)
        if (line.compare(0, start.size(), start) == 0)
            return line;
    return "";
}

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
    EXPECT_THAT(LineStarting(block, "  channel " + channel.mKey + " ("),
                testing::Not(testing::IsEmpty()));
    for (const VResourceDesc& transmitter : node.mTransmitters)
        EXPECT_THAT(LineStarting(block, "  transmitter " + transmitter.mKey + " ("),
                    HasSubstr("(" + transmitter.mType + ")"));
    for (const VResourceDesc& receiver : receivers)
        EXPECT_THAT(LineStarting(block, "  receiver " + receiver.mKey + " ("),
                    HasSubstr("(" + receiver.mType));
    for (const VLinkDesc& link : node.mLinks)
    {
        const std::string source = KindOf(node, receivers, link.mSource.mKey);
        const std::string target = KindOf(node, receivers, link.mTarget.mKey);
        EXPECT_THAT(LineStarting(block, "  " + source + " " + link.mSource.mKey + " ("),
                    HasSubstr(target + " " + link.mTarget.mKey))
            << "link " << link.mSource.mKey << " -> " << link.mTarget.mKey;
    }
}

struct VUpCase
{
    const char* mpFile;
    std::vector<std::string> mBuilderArguments;
};

class HarwickCtlUpTest : public testing::TestWithParam<VUpCase>
{
protected:
    std::vector<std::string> Arguments(std::vector<std::string> extra) const
    {
        std::vector<std::string> arguments = {"up", Example(GetParam().mpFile)};
        arguments.insert(arguments.end(), GetParam().mBuilderArguments.begin(),
                         GetParam().mBuilderArguments.end());
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }

    const VSubnetComParamConfigColl mConfig = LoadConfigFile(Example(GetParam().mpFile));
};

TEST_P(HarwickCtlUpTest, TreeShowsEveryEcuGroupAndLinkAndReleasesEverything)
{
    const VRun run = RunTool(Arguments({}));

    ASSERT_EQ(run.mExitCode, 0) << run.mErr;
    EXPECT_THAT(run.mOut, StartsWith("Bus system " + mConfig.mBusSystem.mKey + " (BusSystem)"));
    EXPECT_THAT(Lines(run.mOut)[0], HasSubstr(", started"));
    for (const VEcuDesc& ecu : mConfig.mEcus)
    {
        SCOPED_TRACE("ECU " + ecu.mId.mKey);
        ExpectNodeShown(Block(run.mOut, "ECU " + ecu.mId.mKey), ecu, ecu.mDiagChannelPhys,
                        ecu.mReceivers);
    }
    for (const VFuncGroupDesc& group : mConfig.mFuncGroups)
    {
        SCOPED_TRACE("group " + group.mId.mKey);
        const std::vector<std::string> block =
            Block(run.mOut, "Functional group " + group.mId.mKey);
        ExpectNodeShown(block, group, group.mDiagChannelFunc, {});
        EXPECT_EQ(LineStarting(block, "  members: "), "  members: " + Joined(group.mEcus));
        for (const VResourceDesc& member : group.mEcus)
            EXPECT_THAT(LineStarting(Block(run.mOut, "ECU " + member.mKey), "  groups: "),
                        HasSubstr(group.mId.mKey));
    }
    EXPECT_THAT(Lines(run.mOut).back(),
                testing::MatchesRegex("Released: 1 bus-system proxy, .*; nothing left behind\\."));
}

TEST_P(HarwickCtlUpTest, JsonParsesAndHoldsEveryEcuAndAnEmptyLeftBehind)
{
    const VRun run = RunTool(Arguments({"--format", "json"}));

    ASSERT_EQ(run.mExitCode, 0) << run.mErr;
    const nlohmann::json document = nlohmann::json::parse(run.mOut);
    std::vector<std::string> shown;
    for (const nlohmann::json& ecu : document.at("ecus"))
        shown.push_back(ecu.at("name").get<std::string>());
    std::vector<std::string> configured;
    for (const VEcuDesc& ecu : mConfig.mEcus)
        configured.push_back(ecu.mId.mKey);
    EXPECT_EQ(shown, configured);
    EXPECT_TRUE(document.at("release").at("leftBehind").empty());
}

TEST_P(HarwickCtlUpTest, DotIsADigraphWithAClusterPerEcu)
{
    const VRun run = RunTool(Arguments({"--format", "dot"}));

    ASSERT_EQ(run.mExitCode, 0) << run.mErr;
    EXPECT_THAT(run.mOut, StartsWith("digraph"));
    for (const VEcuDesc& ecu : mConfig.mEcus)
        EXPECT_THAT(run.mOut, HasSubstr("subgraph \"cluster_ECU " + ecu.mId.mKey + "\""));
    EXPECT_THAT(run.mOut, HasSubstr("nothing left behind"));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, HarwickCtlUpTest,
    testing::Values(VUpCase{"vehicle.json", {}},
                    VUpCase{"flexray.json", {"--builder", "flexray", "--appl-name", "Tester"}}),
    [](const testing::TestParamInfo<VUpCase>& caseInfo)
    { return caseInfo.index == 0 ? std::string("Rte") : std::string("FlexRay"); });

struct VMessageCase
{
    const char* mpName;
    std::vector<std::string> mArguments;
    int mExitCode;
    std::vector<std::string> mExpected; // parts of the output, standard output and error together
};

std::string CaseName(const testing::TestParamInfo<VMessageCase>& caseInfo)
{
    return caseInfo.param.mpName;
}

class HarwickCtlMessageTest : public testing::TestWithParam<VMessageCase>
{
};

TEST_P(HarwickCtlMessageTest, ExitsWithItsCodeAndSaysWhy)
{
    const VRun run = RunTool(GetParam().mArguments);

    EXPECT_EQ(run.mExitCode, GetParam().mExitCode) << run.mOut << run.mErr;
    for (const std::string& expected : GetParam().mExpected)
        EXPECT_THAT(run.mOut + run.mErr, HasSubstr(expected));
}

INSTANTIATE_TEST_SUITE_P(
    BrokenFiles, HarwickCtlMessageTest,
    testing::Values(VMessageCase{"MalformedJsonNamesLineAndColumn",
                                 {"up", Example("broken/malformed.json")},
                                 2,
                                 {"malformed.json: line 4, column", "malformed JSON"}},
                    VMessageCase{"MissingChannelNamesItsPlace",
                                 {"up", Example("broken/missing-channel.json")},
                                 2,
                                 {"missing-channel.json: /ecus/0/channel: missing"}},
                    VMessageCase{"UnknownFieldNamesItsPlace",
                                 {"check", Example("broken/unknown-field.json")},
                                 2,
                                 {"unknown-field.json: /ecus/0/recievers: unknown field"}},
                    VMessageCase{
                        "UnresolvedLinkNamesItsPlace",
                        {"up", Example("broken/unresolved-link.json")},
                        2,
                        {"/ecus/0/links/0/target: no resource has the key \"Engine_Txx\""}},
                    VMessageCase{"WrongKindNamesItsPlace",
                                 {"up", Example("broken/wrong-kind.json")},
                                 2,
                                 {"/busSystem/comParams/Baudrate: expected a string"}},
                    VMessageCase{"MissingFileCannotBeOpened",
                                 {"up", Example("missing.json")},
                                 2,
                                 {"missing.json: cannot be opened"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Checks, HarwickCtlMessageTest,
    testing::Values(
        VMessageCase{
            "VehicleIsClean", {"check", Example("vehicle.json")}, 0, {"no problems found"}},
        VMessageCase{"FlexRayIsCleanForItsBuilder",
                     {"check", Example("flexray.json"), "--builder", "flexray"},
                     0,
                     {"no problems found"}},
        VMessageCase{"ChannelAsTargetIsNamed",
                     {"check", Example("problems/channel-as-target.json")},
                     2,
                     {"/ecus/0/links/0/target: ECU Engine: link Engine_Rx -> Engine_Phys",
                      "cannot be a link target", "1 problem found"}},
        VMessageCase{"ForeignLinkIsNamed",
                     {"check", Example("problems/foreign-link.json")},
                     2,
                     {"/ecus/1/links/0/target: ECU Gearbox: link Gearbox_Phys -> Engine_Tx",
                      "is a transmitter of ECU Engine, not a resource of ECU Gearbox"}},
        VMessageCase{"UnknownMemberIsNamed",
                     {"check", Example("problems/unknown-member.json")},
                     2,
                     {"/funcGroups/0/ecus/1: functional group Emissions: member Gearbox names "
                      "no ECU"}},
        VMessageCase{"UnservedTypesAndTheirLinksAreNamed",
                     {"check", Example("problems/unserved-type.json")},
                     2,
                     {"/ecus/0/transmitters/0/type: ECU Engine: transmitter Engine_Tx has type "
                      "\"FrNw\", which the rte builder does not serve",
                      "/ecus/0/receivers/0/type", "/ecus/0/links/0/target", "3 problems found"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Usage, HarwickCtlMessageTest,
    testing::Values(VMessageCase{"HelpListsSubcommandsAndExitCodes",
                                 {"--help"},
                                 0,
                                 {"Usage: harwickctl", "up", "check", "Exit codes"}},
                    VMessageCase{"UpHelpListsItsOptions",
                                 {"up", "--help"},
                                 0,
                                 {"--builder", "--appl-name", "--format", "--modules"}},
                    VMessageCase{"CheckHelpSaysWhenItExitsWithTwo",
                                 {"check", "--help"},
                                 0,
                                 {"exit code 2 when anything is found"}},
                    VMessageCase{"NoSubcommandIsBadUsage", {}, 2, {"A subcommand is required"}},
                    VMessageCase{"UpWithoutConfigIsBadUsage", {"up"}, 2, {"CONFIG is required"}},
                    VMessageCase{"UnknownFormatIsBadUsage",
                                 {"up", Example("vehicle.json"), "--format", "xml"},
                                 2,
                                 {"--format"}},
                    VMessageCase{"UnknownOptionIsBadUsage",
                                 {"up", Example("vehicle.json"), "--bogus"},
                                 2,
                                 {"--bogus"}},
                    VMessageCase{"FlexRayWithoutApplNameIsBadUsage",
                                 {"up", Example("flexray.json"), "--builder", "flexray"},
                                 2,
                                 {"--appl-name is required with --builder flexray"}},
                    VMessageCase{"ApplNameWithRteIsBadUsage",
                                 {"up", Example("vehicle.json"), "--appl-name", "Tester"},
                                 2,
                                 {"--appl-name is only for --builder flexray"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    SetUp, HarwickCtlMessageTest,
    testing::Values(
        VMessageCase{"MissingModuleDirectoryIsNamed",
                     {"up", Example("vehicle.json"), "--modules", "/no/such/modules"},
                     1,
                     {"module directory does not exist: /no/such/modules"}},
        // The FlexRay builder fails before the director has made a network it would abandon.
        VMessageCase{"DirectoryWithoutModulesFailsWithTheCause",
                     {"up", Example("flexray.json"), "--builder", "flexray", "--appl-name",
                      "Tester", "--modules", kExamples},
                     1,
                     {"set-up failed: SkerryModule could not be loaded"}},
        VMessageCase{"UnservedTypeIsShownAsNotMade",
                     {"up", Example("problems/unserved-type.json"), "--builder", "flexray",
                      "--appl-name", "Tester"},
                     0,
                     {"receiver Engine_Rx (Can/Obd) not made",
                      "1 transmitter, 0 receivers, 1 channel; nothing left behind."}}),
    CaseName);

} // namespace
