#pragma once

#include <string>

// The directory the sample com modules of a binary's build or install tree are loaded from:
// "<binary dir>/../modules" in the build tree or, once installed, the install tree's module
// directory seen from the programs' or the libraries' directory ("../lib/harwick/modules" or
// "harwick/modules" by default), the first that exists. Empty when none does, or when the path
// is empty.
std::string FindModuleDirectoryBeside(const std::string& binaryPath);

bool IsDirectory(const std::string& path);

// The directory chosen, or why there is none.
struct VModuleDirectoryChoice
{
    std::string mDirectory;
    std::string mProblem;
};

// The given directory when it exists; when none is given, the one beside the binary. howToGive
// names, for the problem text, how a user gives one.
VModuleDirectoryChoice ChooseModuleDirectory(const std::string& given,
                                             const std::string& binaryPath,
                                             const std::string& howToGive);
