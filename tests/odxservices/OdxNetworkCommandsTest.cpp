// harwickctl's call and identify, run as a process on the example DoIP vehicle's ODX data with the
// read services added to EngineControl, against the ECU simulator in this process.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "DoIpVehicle.h"
#include "OdxTestFiles.h"
#include "ReadServices.h"
#include "ServicesVehicle.h"
#include "TempDirectory.h"
#include "ToolRun.h"

using testing::HasSubstr;

namespace
{

// The pattern has one condition: the Serial that Serial_Read returns must equal the given text.
// The simulated ECU answers ENG-000417, so a variant built with that serial matches and one built
// with ENG-000500 does not. The result is a plain string, so tests join several variants with +
// before passing them to Identify.
std::string SerialVariant(const std::string& name, const std::string& serial)
{
    using namespace ReadServices;
    return Variant(name, "BV_EngineControl", Pattern(Matching("Serial_Read", "Serial", serial)));
}

// GoogleTest builds a new fixture for each test, so the simulator's connection and message counts
// start afresh per test, but they add up over several runs within one test.
class OdxNetworkCommandsTest : public testing::Test
{
protected:
    // The example vehicle as a PDX archive, its EngineControl with the read services and the ECU
    // variants.
    std::string Vehicle(const std::string& variants)
    {
        // The path is the same on every call, so a test that loops over cases relies on each run's
        // archive replacing the one before.
        const std::string path = mDirectory.PathOf("Vehicle.pdx");
        WriteServicesVehicle(ExamplesDirectory(), path, variants);
        return path;
    }

    VRun Call(const std::vector<std::string>& arguments)
    {
        // No ECU variants are written here, as the call tests address the EngineControl layer
        // itself.
        std::vector<std::string> all{"call", Vehicle("")};
        all.insert(all.end(), arguments.begin(), arguments.end());
        all.insert(all.end(), {"--gateway", mVehicle.Gateway()});
        return RunTool(all);
    }

    // The layer is fixed to EngineControl. An empty variants string gives a vehicle in which no
    // variant inherits from it.
    VRun Identify(const std::string& variants, const std::vector<std::string>& options = {})
    {
        std::vector<std::string> all{"identify", Vehicle(variants), "EngineControl", "--gateway",
                                     mVehicle.Gateway()};
        all.insert(all.end(), options.begin(), options.end());
        return RunTool(all);
    }

    VTempDirectory mDirectory;
    VDoIpVehicle mVehicle;
};

} // namespace

TEST_F(OdxNetworkCommandsTest, CallPrintsTheDecodedResponseOfTheEcu)
{
    // The SID 98 is 0x62, the positive answer to request 0x22 (0x22 + 0x40), and the DID 61840 is
    // 0xF190.
    const VRun run = Call({"EngineControl", "VIN_Read"});
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    EXPECT_EQ("EngineControl: PR.VIN_Read (positive)\n"
              "  SID = 98\n"
              "  DID = 61840\n"
              "  VIN = \"WHARWICK000000001\"\n",
              run.mOut);
    EXPECT_EQ("", run.mErr);
}

TEST_F(OdxNetworkCommandsTest, CallNamesANegativeResponsesCodeAsTheDataNamesIt)
{
    const VRun run = Call({"EngineControl", "Missing_Read"});
    // A negative response is still a decoded answer: it goes to standard output like a positive
    // one, and only the exit code 1 tells them apart. SIDRQ 34 is 0x22, the request that was
    // refused.
    EXPECT_EQ(1, run.mExitCode);
    EXPECT_EQ("EngineControl: NR (negative)\n"
              "  SID = 127\n"
              "  SIDRQ = 34\n"
              "  NRC = \"RequestOutOfRange\"\n"
              "  negative response 0x31 RequestOutOfRange\n",
              run.mOut);
}

TEST_F(OdxNetworkCommandsTest, CallPrintsJsonWithTheEcuTheBytesAndTheDecodedValues)
{
    const VRun run = Call({"EngineControl", "Serial_Read", "--format", "json"});
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    // The outer braces make an array holding one object. In the bytes, 62 is the SID 98, F1 8C the
    // DID 61836, and the ten bytes from 45 to 37 are the ASCII text ENG-000417.
    const nlohmann::json expected = {
        {{"ecu", "EngineControl"},
         {"bytes", "62 F1 8C 45 4E 47 2D 30 30 30 34 31 37"},
         {"response", "PR.Serial_Read"},
         {"positive", true},
         {"params", {{"SID", 98}, {"DID", 61836}, {"Serial", "ENG-000417"}}},
         {"units", nlohmann::json::object()}}};
    EXPECT_EQ(expected, nlohmann::json::parse(run.mOut)) << run.mOut;
}

TEST_F(OdxNetworkCommandsTest, CallJsonNamesANegativeResponsesCodeOnce)
{
    const VRun run = Call({"EngineControl", "Missing_Read", "--format", "json"});
    EXPECT_EQ(1, run.mExitCode) << run.mErr;
    const nlohmann::json expected = {
        {{"ecu", "EngineControl"},
         {"bytes", "7F 22 31"},
         {"nrc", "0x31"},
         {"response", "NR"},
         {"positive", false},
         {"nrcName", "RequestOutOfRange"},
         {"params", {{"SID", 127}, {"SIDRQ", 34}, {"NRC", "RequestOutOfRange"}}},
         {"units", nlohmann::json::object()}}};
    EXPECT_EQ(expected, nlohmann::json::parse(run.mOut)) << run.mOut;
    // A JSON parser accepts a repeated key and keeps one value, so the comparison above cannot see
    // a duplicate. The first and last positions in the raw text agree only if the key is written
    // once.
    EXPECT_EQ(run.mOut.find("\"nrcName\""), run.mOut.rfind("\"nrcName\"")) << run.mOut;
}

// Nothing goes out for a request that cannot be made.
TEST_F(OdxNetworkCommandsTest, CallRefusesWhatItCannotEncodeBeforeTheNetworkIsSetUp)
{
    // The cases are a service the layer lacks, a parameter without a value, and an unknown layer.
    // Each ends with exit code 2, unlike the 1 of a negative response.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"EngineControl", "Unknown_Read"}, "layer EngineControl has no service \"Unknown_Read\""},
        {{"EngineControl", "VIN_Read", "VIN"}, "\"VIN\" is no NAME=VALUE"},
        {{"Gearbox", "VIN_Read"}, "no diagnostic layer \"Gearbox\""}};
    for (const auto& testCase : cases)
    {
        const VRun run = Call(testCase.first);
        EXPECT_EQ(2, run.mExitCode) << testCase.second;
        EXPECT_THAT(run.mErr, HasSubstr(testCase.second));
        EXPECT_EQ("", run.mOut);
    }
    // Checked after the loop, the count covers all three runs.
    EXPECT_EQ(0u, mVehicle.Simulator().AcceptedConnections());
}

TEST_F(OdxNetworkCommandsTest, IdentifyNamesTheOneVariantThatMatchesAndAsksEachServiceOnce)
{
    // The variant that does not match comes first, so the tool has to go on to the second.
    const VRun run = Identify(SerialVariant("Engine_500", "ENG-000500") +
                              SerialVariant("Engine_417", "ENG-000417"));
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    EXPECT_EQ("EngineControl: ECU variant Engine_417\n", run.mOut);
    // Both patterns read Serial_Read, yet one message arrives, so the first answer must serve both
    // comparisons.
    EXPECT_EQ(1u, mVehicle.Simulator().DiagnosticMessages());
}

TEST_F(OdxNetworkCommandsTest, IdentifySaysWhenNoneOrSeveralMatch)
{
    using namespace ReadServices;
    // This variant tests another service than the serial one, so the same ECU can satisfy both at
    // once.
    const std::string version = Variant("Engine_104", "BV_EngineControl",
                                        Pattern(Matching("Version_Read", "Version", "66560")));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {SerialVariant("Engine_500", "ENG-000500"), "EngineControl: no ECU variant matches\n"},
        {SerialVariant("Engine_417", "ENG-000417") + version,
         "EngineControl: several ECU variants match: Engine_417 Engine_104\n"}};
    for (const auto& testCase : cases)
    {
        const VRun run = Identify(testCase.first);
        // No match and several matches share exit code 1, so only the text distinguishes them.
        EXPECT_EQ(1, run.mExitCode) << run.mErr;
        EXPECT_EQ(testCase.second, run.mOut);
    }
}

TEST_F(OdxNetworkCommandsTest, IdentifyNamesAServiceThatGaveNoValue)
{
    using namespace ReadServices;
    // The ECU refuses Missing_Read, which leaves nothing to compare with "1". The variant counts
    // as not matching, and the reason goes to standard error, apart from the result.
    const VRun run = Identify(
        Variant("Engine_X", "BV_EngineControl", Pattern(Matching("Missing_Read", "Missing", "1"))));
    EXPECT_EQ(1, run.mExitCode);
    EXPECT_EQ("EngineControl: no ECU variant matches\n", run.mOut);
    EXPECT_EQ("harwickctl: EngineControl: Missing_Read: negative response NR\n", run.mErr);
}

TEST_F(OdxNetworkCommandsTest, IdentifyRefusesAnEcuWithoutVariants)
{
    // Having no variants to choose from is an error found in the data, with exit code 2 and no
    // connection, whereas variants that all fail to match give 1.
    const VRun run = Identify("");
    EXPECT_EQ(2, run.mExitCode);
    EXPECT_EQ("harwickctl: no ECU variant inherits from EngineControl\n", run.mErr);
    EXPECT_EQ(0u, mVehicle.Simulator().AcceptedConnections());
}

TEST_F(OdxNetworkCommandsTest, IdentifyPrintsJsonWithTheVariantTheMatchesAndTheProblems)
{
    using namespace ReadServices;
    const std::string missing =
        Variant("Engine_X", "BV_EngineControl", Pattern(Matching("Missing_Read", "Missing", "1")));
    // The "variant" key is expected only when exactly one variant matches; the second case gives
    // two variants the same serial to make it ambiguous. Empty lists are spelled array() because
    // nested empty braces would not make a JSON array.
    const std::vector<std::pair<std::string, nlohmann::json>> cases = {
        {SerialVariant("Engine_500", "ENG-000500") + SerialVariant("Engine_417", "ENG-000417"),
         {{"ecu", "EngineControl"},
          {"variant", "Engine_417"},
          {"matching", {"Engine_417"}},
          {"problems", nlohmann::json::array()}}},
        {SerialVariant("Engine_417", "ENG-000417") + SerialVariant("Engine_418", "ENG-000417"),
         {{"ecu", "EngineControl"},
          {"matching", {"Engine_417", "Engine_418"}},
          {"problems", nlohmann::json::array()}}},
        {missing,
         {{"ecu", "EngineControl"},
          {"matching", nlohmann::json::array()},
          {"problems", {"Missing_Read: negative response NR"}}}}};
    for (const auto& [variants, expected] : cases)
    {
        const VRun run = Identify(variants, {"--format", "json"});
        // The expected exit code follows from the expected JSON: 0 when it names a single variant,
        // otherwise 1.
        EXPECT_EQ(expected.contains("variant") ? 0 : 1, run.mExitCode) << run.mErr;
        EXPECT_EQ(expected, nlohmann::json::parse(run.mOut)) << run.mOut;
    }
}
