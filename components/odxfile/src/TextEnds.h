#pragma once

#include <string>

// Whether the text ends with the end: a file's extension, a protocol type's transport.
inline bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}
