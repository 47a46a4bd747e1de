// A host that keeps the entry class in static storage and lets the end of the process release
// the network: the director and the standard diagnostic manager are still there when it does.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDirectory.h"

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(StaticHostTest, ExitsWithZeroWhenItsGlobalEntryClassReleasesTheNetworkAtExit)
{
    const VTempDirectory captures("static-host");
    const std::string errPath = captures.PathOf("err.txt");

    const int exitCode = RunChildProcess(
        {STATIC_HOST_PATH, HARWICK_MODULE_DIRECTORY, HARWICK_EXAMPLE_DIRECTORY "/vehicle.json"},
        captures.PathOf("out.txt"), errPath);

    EXPECT_EQ(0, exitCode) << "-1: ended by a signal\n" << ReadFile(errPath);
}

} // namespace
