#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    const std::string copy = directory.PathOf(name);
    std::filesystem::copy_file(std::filesystem::u8path(Example(example)),
                               std::filesystem::u8path(copy));
    return copy;
}

TEST(HarwickCtlInputTest, ADashReadsTheConfigurationFromStandardInput)
{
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
    const VTempDirectory directory("input-format");
    const std::string archive = CopyAs(directory, "odx/vehicle.pdx", "vehicle.data");
    const std::string layers = CopyAs(directory, "odx/vehicle/Vehicle.odx-d", "vehicle.xml");

    const VRun zip = RunTool({"check", archive});
    const VRun xml = RunTool({"up", layers});

    EXPECT_EQ(zip.mExitCode, 2);
    EXPECT_THAT(zip.mErr, HasSubstr("malformed JSON"));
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
    const VRun vehicleInfo = RunTool({"check", Example("odx/vehicle/Vehicle.odx-v")});
    const VRun comParams = RunTool({"up", Example("odx/vehicle/UDS_on_CAN.odx-c")});

    EXPECT_EQ(vehicleInfo.mExitCode, 2);
    EXPECT_THAT(vehicleInfo.mErr, HasSubstr("Vehicle.odx-v: a vehicle-info file is read with the "
                                            ".pdx archive it belongs to; give that archive"));
    EXPECT_EQ(comParams.mExitCode, 2);
    EXPECT_THAT(comParams.mErr, HasSubstr("UDS_on_CAN.odx-c: communication parameters are read "
                                          "with the .odx-d file beside them"));
}

} // namespace
