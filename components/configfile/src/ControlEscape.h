#pragma once

#include <string>

// A control character as JSON writes it: "\u000a".
inline void AppendControlEscape(std::string& iopText, unsigned char character)
{
    const char digits[] = "0123456789abcdef";
    iopText += "\\u00";
    iopText += digits[character >> 4];
    iopText += digits[character & 0x0F];
}
