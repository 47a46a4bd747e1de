#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The numeric base data types of ODX.
enum class ENumberType
{
    eUInt32,
    eInt32,
    eFloat32,
    eFloat64
};

// The type of a BASE-DATA-TYPE ("A_UINT32"), if it is a numeric one.
std::optional<ENumberType> NumberTypeNamed(const std::string& name);

// Whether the text is a number of the type, in its range: an integer in decimal (leading zeros
// keep it decimal: "0100" is 100) or "0x" hexadecimal, a floating-point number in decimal and
// finite (no "nan", "inf" or hexadecimal form).
bool IsNumberOf(const std::string& text, ENumberType type);

// The value of an unsigned integer in decimal or "0x" hexadecimal, if it is one and fits.
std::optional<std::uint64_t> UnsignedValue(const std::string& text);

// The text of a number of the type as its readers take it: a decimal integer without leading
// zeros, which some would read as octal ("0100" is "100"); every other form unchanged.
std::string CanonicalNumber(const std::string& text, ENumberType type);
