#pragma once

#include <string>
#include <vector>

// Runs the program (the first argument) with the other arguments, its standard output and error
// written to the two files, and waits for it; its standard input is the file inPath, or this
// process's when none is given. The program's exit code, or -1 when it did not exit by itself.
int RunChildProcess(const std::vector<std::string>& arguments, const std::string& outPath,
                    const std::string& errPath, const std::string& inPath = "");
