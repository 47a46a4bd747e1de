// Numbers as the project's records and messages show addresses, codes and ids.
#pragma once

#include <string>

/// "0x" and the value in upper-case hexadecimal, with leading zeros to at least the digits given:
/// HexText(0xE00, 4) is "0x0E00", HexText(0x7F) is "0x7F".
std::string HexText(unsigned long value, int digits = 0);
