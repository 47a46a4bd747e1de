/*
 * Runs the built tool as a child process with its output sent to files, then reads those files
 * back into a VRun for the tests to compare.
 */
#include "ToolRun.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDirectory.h"

std::string ReadFile(const std::string& path)
{
    std::ifstream file(std::filesystem::u8path(path));
    std::ostringstream text;
    // A file that cannot be opened yields an empty string, not an error.
    text << file.rdbuf();
    return text.str();
}

std::string Example(const std::string& name)
{
    return std::string(HARWICK_EXAMPLES_DIRECTORY) + "/" + name;
}

VRun RunTool(std::vector<std::string> arguments, const std::string& outPath,
             const std::string& inPath)
{
    arguments.insert(arguments.begin(), HARWICKCTL_PATH);
    // Deleting the captures is left to this object, so it has to live until both files are read.
    const VTempDirectory captures("harwickctl");
    const std::string capturedOut = outPath.empty() ? captures.PathOf("out.txt") : outPath;
    const std::string errPath = captures.PathOf("err.txt");
    VRun run;
    run.mExitCode = RunChildProcess(arguments, capturedOut, errPath, inPath);
    if (outPath.empty())
        run.mOut = ReadFile(capturedOut);
    run.mErr = ReadFile(errPath);
    // Under the sanitizers the tool runs sanitized too; a report of theirs fails every case.
    EXPECT_THAT(run.mErr, testing::Not(testing::HasSubstr("Sanitizer"))) << run.mErr;
    return run;
}
