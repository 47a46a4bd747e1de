/*
 * Runs the harwickctl tool with output that cannot be written and checks that it exits with code 3
 * and gives the reason on standard error. The first tests send standard output to a full device,
 * for commands that print and for a request answered by a simulated vehicle. The last test leaves
 * standard output alone and lets convert fail on the file given with -o. Where the full device
 * does not exist, the tests that need it skip themselves and the last one drops just that case.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DoIpVehicle.h"
#include "TempDirectory.h"
#include "ToolRun.h"

using testing::HasSubstr;

namespace
{

// A device on which every write fails for want of space, as on a full disk.
const char kFullDevice[] = "/dev/full";

class HarwickCtlFullOutputTest : public testing::TestWithParam<std::vector<std::string>>
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kFullDevice))
            GTEST_SKIP() << "no " << kFullDevice << " here";
    }
};

// Each command writes to standard output; none may report success when that was lost.
TEST_P(HarwickCtlFullOutputTest, LostStandardOutputIsReportedWithItsOwnExitCode)
{
    std::vector<std::string> arguments = GetParam();
    // Only names holding ".json" become example paths. The bare "json" after --format has no dot
    // and stays an option value.
    for (std::string& argument : arguments)
        if (argument.find(".json") != std::string::npos)
            argument = Example(argument);

    const VRun run = RunTool(arguments, kFullDevice);

    EXPECT_EQ(run.mExitCode, 3) << run.mErr;
    EXPECT_THAT(run.mErr, HasSubstr("harwickctl: standard output could not be written: No space "
                                    "left on device"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HarwickCtlFullOutputTest,
    testing::Values(std::vector<std::string>{"convert", "vehicle.json"},
                    std::vector<std::string>{"up", "vehicle.json"},
                    std::vector<std::string>{"up", "vehicle.json", "--format", "json"},
                    std::vector<std::string>{"up", "vehicle.json", "--format", "dot"},
                    std::vector<std::string>{"check", "vehicle.json"},
                    std::vector<std::string>{"check", "problems/foreign-link.json"},
                    std::vector<std::string>{"--help"}, std::vector<std::string>{"up", "--help"},
                    std::vector<std::string>{"--version"}));

TEST(HarwickCtlFullOutputRequestTest, LostResponseIsReportedWithItsOwnExitCode)
{
    // This test has no fixture, so it checks for the device itself, before the vehicle is
    // constructed.
    if (!std::filesystem::exists(kFullDevice))
        GTEST_SKIP() << "no " << kFullDevice << " here";
    VDoIpVehicle vehicle;

    const VRun run = RunTool({"request", Example("doip.json"), "EngineControl", "22F190",
                              "--gateway", vehicle.Gateway()},
                             kFullDevice);

    EXPECT_EQ(run.mExitCode, 3) << run.mErr;
    EXPECT_THAT(run.mErr, HasSubstr("harwickctl: standard output could not be written"));
}

// The file named by -o: a failure names the file and the system's reason.
TEST(HarwickCtlConvertOutputTest, AFileThatCannotBeWrittenIsNamedWithTheReason)
{
    const VTempDirectory directory("convert-output");
    std::vector<std::pair<std::string, std::string>> cases = {
        {directory.PathOf("missing/out.json"), ": cannot be opened: No such file or directory"}};
#ifndef _WIN32
    // PathOf("") is expected to name the directory itself, which exists but cannot be opened as an
    // output file.
    cases.emplace_back(directory.PathOf(""), ": cannot be opened: Is a directory");
#endif
    // The device opens without error and fails on writing, so this case reaches the other message,
    // "cannot be written".
    if (std::filesystem::exists(kFullDevice))
        cases.emplace_back(kFullDevice, ": cannot be written: No space left on device");
    for (const auto& outputCase : cases)
    {
        const VRun run = RunTool({"convert", Example("vehicle.json"), "-o", outputCase.first});

        EXPECT_EQ(run.mExitCode, 3) << outputCase.first;
        EXPECT_THAT(run.mErr, HasSubstr("harwickctl: " + outputCase.first + outputCase.second));
    }
}

} // namespace
