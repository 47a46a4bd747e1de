/*
 * Runs harwickctl on the example files and checks its exit code, standard output and standard
 * error, above all for how input is read and how bad input is explained. In these tests 0 means
 * success, even with warnings, 2 that the input was refused or has problems, and 1 that set-up
 * failed. Tests that need changed or renamed input put it in a VTempDirectory, so the examples
 * stay as they are. Tests that must read an ODX archive skip themselves when the build has no ODX
 * reader.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ConfigFile/VConfigFile.h"
#include "TempDirectory.h"
#include "ToolRun.h"

using testing::HasSubstr;

namespace
{

// The example file copied under another name.
std::string CopyAs(const VTempDirectory& directory, const std::string& example,
                   const std::string& name)
{
    // Paths are UTF-8 strings here, hence u8path. copy_file throws if the target exists, so each
    // name can be used once in a directory.
    const std::string copy = directory.PathOf(name);
    std::filesystem::copy_file(std::filesystem::u8path(Example(example)),
                               std::filesystem::u8path(copy));
    return copy;
}

TEST(HarwickCtlInputTest, ADashReadsTheConfigurationFromStandardInput)
{
    // The third argument of RunTool is the file that the tool gets as its standard input. Results
    // name the input as the dash that was given, while a parse error calls it standard input.
    const VRun check = RunTool({"check", "-"}, "", Example("vehicle.json"));
    const VRun up = RunTool({"up", "-", "--format", "json"}, "", Example("vehicle.json"));
    const VRun broken = RunTool({"check", "-"}, "", Example("broken/malformed.json"));

    EXPECT_EQ(check.mExitCode, 0) << check.mErr;
    EXPECT_THAT(check.mOut, HasSubstr("-: no problems found"));
    EXPECT_EQ(up.mExitCode, 0) << up.mErr;
    EXPECT_THAT(up.mOut, HasSubstr("\"EngineControl\""));
    EXPECT_EQ(broken.mExitCode, 2);
    EXPECT_THAT(broken.mErr, HasSubstr("standard input: line 4, column"));
}

TEST(HarwickCtlInputTest, StandardInputIsJsonOnlyAndWithinTheLimit)
{
    // The content is the same valid JSON that the test above accepts, so the refusals can only
    // come from the format and from the limit of 100 bytes.
    const VRun pdx = RunTool({"check", "-", "--input-format", "pdx"}, "", Example("vehicle.json"));
    const VRun longer =
        RunTool({"check", "-", "--max-config-bytes", "100"}, "", Example("vehicle.json"));

    EXPECT_EQ(pdx.mExitCode, 2);
    EXPECT_THAT(pdx.mErr, HasSubstr("-: standard input is read as JSON only"));
    EXPECT_EQ(longer.mExitCode, 2);
    EXPECT_THAT(longer.mErr, HasSubstr("-: standard input is longer than 100 bytes"));
}

// ODX data under a name that reads as JSON: the message says how to have it read as what it is.
TEST(HarwickCtlInputTest, JsonThatIsAZipArchiveOrXmlSuggestsTheInputFormat)
{
    // Neither .data nor .xml selects an ODX reader, so both files go to the JSON parser and fail
    // there. That is why this test does not depend on the ODX reader being built in.
    const VTempDirectory directory("input-format");
    const std::string archive = CopyAs(directory, "odx/vehicle.pdx", "vehicle.data");
    const std::string layers = CopyAs(directory, "odx/vehicle/Vehicle.odx-d", "vehicle.xml");

    const VRun zip = RunTool({"check", archive});
    const VRun xml = RunTool({"up", layers});

    EXPECT_EQ(zip.mExitCode, 2);
    EXPECT_THAT(zip.mErr, HasSubstr("malformed JSON"));
    // The line break is part of the expected text, so the hint has to end its line.
    EXPECT_THAT(zip.mErr, HasSubstr("; it looks like a zip archive: give --input-format pdx\n"));
    EXPECT_EQ(xml.mExitCode, 2);
    EXPECT_THAT(xml.mErr, HasSubstr("; it looks like XML: give --input-format odx-d\n"));
}

TEST(HarwickCtlInputTest, AnExtensionInCapitalsChoosesTheSameReader)
{
    if (!HasOdxReader())
        GTEST_SKIP() << "built without the ODX reader";
    const VTempDirectory directory("capitals");
    const std::string archive = CopyAs(directory, "odx/vehicle.pdx", "VEHICLE.PDX");

    const VRun check = RunTool({"check", archive});

    EXPECT_EQ(check.mExitCode, 0) << check.mErr;
    EXPECT_THAT(check.mOut, HasSubstr("VEHICLE.PDX: no problems found"));
}

TEST(HarwickCtlInputTest, APartOfOdxDataNamesTheFileToGive)
{
    // There is no skip here: both files are refused with the same advice whether or not the ODX
    // reader is built in.
    const VRun vehicleInfo = RunTool({"check", Example("odx/vehicle/Vehicle.odx-v")});
    const VRun comParams = RunTool({"up", Example("odx/vehicle/UDS_on_CAN.odx-c")});

    EXPECT_EQ(vehicleInfo.mExitCode, 2);
    EXPECT_THAT(vehicleInfo.mErr, HasSubstr("Vehicle.odx-v: a vehicle-info file is read with the "
                                            ".pdx archive it belongs to; give that archive"));
    EXPECT_EQ(comParams.mExitCode, 2);
    EXPECT_THAT(comParams.mErr, HasSubstr("UDS_on_CAN.odx-c: communication parameters are read "
                                          "with the .odx-d file beside them"));
}

// What differs from run to run, and what the tool chose by itself, are told only when asked for.
TEST(HarwickCtlNoteTest, TheRunAddressIsShownUnderTraceAndTheBuilderChoiceUnderVerbose)
{
    const VRun first = RunTool({"up", Example("vehicle.json")});
    const VRun second = RunTool({"up", Example("vehicle.json"), "--format", "json"});
    const VRun traced = RunTool({"up", Example("vehicle.json"), "--trace"});
    const VRun verbose = RunTool({"check", Example("doip.json"), "--verbose"});

    ASSERT_EQ(first.mExitCode, 0) << first.mErr;
    // The line break right after the key shows that no address follows it.
    EXPECT_THAT(first.mOut, HasSubstr("started, Key=Vehicle_CAN\n"));
    EXPECT_EQ(first.mErr, "");
    EXPECT_THAT(second.mOut, testing::Not(HasSubstr("RteAddress")));
    const std::string shown = "started, Key=Vehicle_CAN RteAddress=";
    const std::size_t at = traced.mOut.find(shown);
    // Must stop the test on failure: the positions below are computed from it and would mean
    // nothing with npos.
    ASSERT_NE(at, std::string::npos) << traced.mOut;
    const std::size_t start = at + shown.size();
    // Takes what stands between the marker and the end of its line. The value differs from run to
    // run, so only its form is checked: not empty and all decimal digits.
    const std::string address = traced.mOut.substr(start, traced.mOut.find('\n', at) - start);
    EXPECT_THAT(address, testing::Not(testing::IsEmpty()));
    EXPECT_EQ(address.find_first_not_of("0123456789"), std::string::npos) << address;
    EXPECT_EQ(verbose.mErr, "harwickctl: the configuration's types chose the doip builder "
                            "(--builder chooses another)\n");
}

TEST(HarwickCtlNoteTest, ADoIpVehicleWithoutAGatewayIsToldOfTheOption)
{
    const VTempDirectory directory("no-gateway");
    std::string config = ReadFile(Example("doip.json"));
    // Holds the comma before the entry as well, so that the JSON stays valid once it is cut out.
    // The text must match the layout of doip.json to the space, which the assertion checks before
    // erase relies on it.
    const std::string gateway = ",\n      \"DoIpGateway\": \"127.0.0.1:13400\"";
    ASSERT_NE(config.find(gateway), std::string::npos);
    config.erase(config.find(gateway), gateway.size());

    const VRun run =
        RunTool({"request", directory.Write("doip.json", config), "EngineControl", "22F190"});

    // The configuration itself is accepted; what fails is connecting, so the code is 1 and not 2.
    EXPECT_EQ(run.mExitCode, 1);
    EXPECT_THAT(run.mErr, HasSubstr("harwickctl: set-up failed: "));
    EXPECT_THAT(run.mErr, HasSubstr("no DoIP entity to connect to"));
    EXPECT_THAT(run.mErr, testing::EndsWith("; --gateway HOST:PORT names the DoIP entity\n"));
}

// The vehicle with a misspelled gateway parameter: passed on, so that check tells it and exits 0.
std::string WriteMisspelledGateway(const VTempDirectory& directory)
{
    std::string config = ReadFile(Example("doip.json"));
    // 13 is the length of DoIpGateway with its two quotes. The quotes keep the match to the whole
    // key, and replace throws if the key is not there.
    config.replace(config.find("\"DoIpGateway\""), 13, "\"DoIpGatewy\"");
    return directory.Write("doip.json", config);
}

TEST(HarwickCtlCheckOutputTest, AParameterNoModuleReadsIsAWarningWithTheClosestName)
{
    const VTempDirectory directory("parameter-names");
    const std::string config = WriteMisspelledGateway(directory);

    const VRun check = RunTool({"check", config});

    EXPECT_EQ(check.mExitCode, 0) << check.mErr;
    // The whole output is compared: the warning comes first, with the pointer to the parameter,
    // and the file still counts as having no problems.
    EXPECT_EQ(check.mOut, config +
                              ": /busSystem/comParams/DoIpGatewy: warning: DoIpGatewy is "
                              "neither an ISO 22900-2 parameter (CP_...) nor one the com "
                              "modules read; did you mean DoIpGateway?\n" +
                              config + ": no problems found\n");
}

TEST(HarwickCtlCheckOutputTest, JsonHoldsTheWarningsAndProblemsAtTheirPointers)
{
    const VTempDirectory directory("check-json");
    const std::string misspelled = WriteMisspelledGateway(directory);

    // Problems give exit code 2, yet standard output must still be one complete JSON document.
    const VRun problems =
        RunTool({"check", Example("problems/unserved-type.json"), "--format", "json"});
    const VRun warnings = RunTool({"check", misspelled, "--format", "json"});

    EXPECT_EQ(problems.mExitCode, 2);
    const nlohmann::json found = nlohmann::json::parse(problems.mOut);
    EXPECT_EQ(found.at("builder"), "rte");
    // With nothing to tell, the list is there but empty, so a reader of the JSON need not test for
    // the key.
    EXPECT_EQ(found.at("warnings"), nlohmann::json::array());
    // The count is asserted first because entries 0 and 2 are read below. A pointer such as
    // /ecus/0/links/0/target leads to the first link of the first ECU.
    ASSERT_EQ(found.at("problems").size(), 3u) << problems.mOut;
    EXPECT_EQ(found.at("problems").at(0).at("pointer"), "/ecus/0/transmitters/0/type");
    EXPECT_EQ(found.at("problems").at(0).at("message"),
              "ECU Engine: transmitter Engine_Tx has type \"FrNw\", which the rte builder does "
              "not serve; nothing is made for it");
    EXPECT_EQ(found.at("problems").at(2).at("pointer"), "/ecus/0/links/0/target");
    EXPECT_EQ(warnings.mExitCode, 0);
    const nlohmann::json told = nlohmann::json::parse(warnings.mOut);
    EXPECT_EQ(told.at("problems"), nlohmann::json::array());
    EXPECT_EQ(told.at("warnings").at(0).at("pointer"), "/busSystem/comParams/DoIpGatewy");
}

// Several archives are one vehicle, however they are given; the same files twice are read once.
TEST(HarwickCtlInputTest, ArchivesAsSeveralConfigsWithAlsoOrInADirectoryAreOneVehicle)
{
    if (!HasOdxReader())
        GTEST_SKIP() << "built without the ODX reader";
    const VTempDirectory directory;
    // The copy has the same content under another name and is the only file in the directory, so
    // giving the directory means giving the copy.
    const std::string copy = CopyAs(directory, "odx/vehicle.pdx", "copy.pdx");
    const VRun single = RunTool({"convert", Example("odx/vehicle.pdx")});

    // Each way of adding the copy must convert to exactly the output of the single archive;
    // anything read twice would show as a difference.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"convert", Example("odx/vehicle.pdx"), copy},
          std::vector<std::string>{"convert", Example("odx/vehicle.pdx"), "--also", copy},
          std::vector<std::string>{"convert", directory.Path()}})
    {
        const VRun joined = RunTool(arguments);
        EXPECT_EQ(joined.mExitCode, 0) << joined.mErr;
        EXPECT_EQ(joined.mOut, single.mOut);
    }
    // The option takes a directory as well as a file, and the result line then names both inputs.
    const VRun check = RunTool({"check", Example("odx/vehicle.pdx"), "--also", directory.Path()});
    EXPECT_EQ(check.mExitCode, 0) << check.mErr;
    EXPECT_THAT(check.mOut,
                HasSubstr("vehicle.pdx and " + directory.Path() + ": no problems found"));
}

TEST(HarwickCtlInputTest, ArchivesThatAreNoOneVehicleAreRefusedNamingTheOther)
{
    if (!HasOdxReader())
        GTEST_SKIP() << "built without the ODX reader";

    // Each of these files is a vehicle of its own, so it is the combination that is refused. The
    // message starts with the archive that does not fit and goes on to name the one it clashes
    // with.
    const VRun check =
        RunTool({"check", Example("odx/vehicle.pdx"), "--also", Example("odx/doip-vehicle.pdx")});
    const VRun withJson =
        RunTool({"check", Example("odx/vehicle.pdx"), "--also", Example("vehicle.json")});

    EXPECT_EQ(check.mExitCode, 2);
    EXPECT_THAT(check.mErr, HasSubstr("doip-vehicle.pdx: DoIP_Vehicle.odx-v: line 12: "));
    EXPECT_THAT(check.mErr, HasSubstr(" of " + Example("odx/vehicle.pdx") + ": Vehicle.odx-v;"));
    // --also takes one value, so the request's ECU and bytes stay theirs, however many.
    const VRun request = RunTool({"request", Example("odx/doip-vehicle.pdx"), "--also",
                                  Example("odx/vehicle.pdx"), "EngineControl", "1003", "22F190"});
    // The archives are given the other way round here, so now vehicle.pdx is the one refused.
    // Getting as far as this message shows that EngineControl and the two requests were not taken
    // for more archives.
    EXPECT_EQ(request.mExitCode, 2);
    EXPECT_THAT(request.mErr, HasSubstr("vehicle.pdx: Vehicle.odx-v: line 26: <LOGICAL-LINK> "
                                        "EngineControl gives a second ECU"));
    // A JSON configuration cannot be joined to an archive, although the tool reads it when it is
    // given alone.
    EXPECT_EQ(withJson.mExitCode, 2);
    EXPECT_THAT(withJson.mErr, HasSubstr("vehicle.json: only PDX archives (.pdx), or directories "
                                         "of them, are read together"));
}

} // namespace
