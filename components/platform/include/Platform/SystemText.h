// The project takes every path and argument in UTF-8, on every platform. Windows' narrow file
// calls and a program's narrow argv use the ANSI code page instead, so there a path is handed to
// the system in its wide form and the arguments are read from the wide command line; elsewhere
// both pass unchanged.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

/// Never throws: on Windows what is no valid UTF-8 becomes U+FFFD, a name no file is found by.
std::filesystem::path PathFromUtf8(const std::string& utf8Path);
std::string Utf8FromPath(const std::filesystem::path& path);
/// std::fopen for a UTF-8 path; the mode is fopen's ("rb", "wb").
std::FILE* OpenStdioFile(const std::string& utf8Path, const char* mode);

/// The program's arguments, its own name first.
std::vector<std::string> Utf8Arguments(int argc, char** argv);
