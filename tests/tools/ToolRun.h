#pragma once

#include <string>
#include <vector>

// harwickctl run as a process on the example files.

struct VRun
{
    int mExitCode = -1;
    std::string mOut;
    std::string mErr;
};

std::string ReadFile(const std::string& path);

// The file of the project's examples directory.
std::string Example(const std::string& name);

// Runs the built tool with the arguments and waits for it; what it wrote to standard output is
// captured, or goes to outPath when one is given (and is then not read back). Its standard input
// is the file inPath when one is given.
VRun RunTool(std::vector<std::string> arguments, const std::string& outPath = "",
             const std::string& inPath = "");
