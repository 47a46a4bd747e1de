#include "Platform/HexText.h"

#include <cstdio>

std::string HexText(unsigned long value, int digits)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
    return text;
}
