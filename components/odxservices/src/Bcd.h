#pragma once

#include <cstdint>

// Binary-coded decimal of a value of so many bits: packed, two digits a byte, or unpacked, one
// digit in the low half of each byte. Each throws VCodingError for what does not fit.
std::uint64_t BcdOf(std::uint64_t value, bool bPacked, unsigned bits);
std::uint64_t ValueOfBcd(std::uint64_t bcd, bool bPacked, unsigned bits);
