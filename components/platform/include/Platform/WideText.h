// Text between UTF-8, in which the project keeps its strings, and the platform's wide strings
// (UTF-16 on Windows, UTF-32 elsewhere), which Windows takes for file names and the C runtime for
// its assertion report. What is not valid text on one side becomes U+FFFD on the other.
#pragma once

#include <string>

std::wstring WidenUtf8(const std::string& text);
std::string NarrowToUtf8(const std::wstring& text);
