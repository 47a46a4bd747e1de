// A host that keeps the entry class in static storage and lets the end of the process release
// the network: the director and the standard diagnostic manager are still there when it does.
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace
{

// The wait status of the program run with the arguments, its output passed through.
int RunProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(StaticHostTest, ExitsWithZeroWhenItsGlobalEntryClassReleasesTheNetworkAtExit)
{
    const int status = RunProgram(
        {STATIC_HOST_PATH, HARWICK_MODULE_DIRECTORY, HARWICK_EXAMPLE_DIRECTORY "/vehicle.json"});

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status));
}

} // namespace
