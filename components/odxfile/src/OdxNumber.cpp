/*
 * Checks and normalises number texts against the numeric base types. Integers are split into a
 * sign and an unsigned 64-bit magnitude, which is then held against the 32-bit range of the type;
 * floats must first match a strict decimal grammar and are converted only afterwards. The
 * conversions use std::from_chars and so do not depend on the locale.
 */
#include "OdxNumber.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace
{

// An empty range is not a number, so "0x" alone fails. The search may run past end; a stray
// character there does not count, and npos compares as beyond any end.
bool IsDigits(const std::string& text, std::size_t begin, std::size_t end, bool bHex)
{
    const char* pDigits = bHex ? "0123456789abcdefABCDEF" : "0123456789";
    return begin < end && text.find_first_not_of(pDigits, begin) >= end;
}

// A magnitude without sign, decimal or "0x" hexadecimal, with std::from_chars, which knows no
// octal and reports overflow.
std::optional<std::uint64_t> Magnitude(const std::string& text, std::size_t begin)
{
    const bool bHex = text.compare(begin, 2, "0x") == 0 || text.compare(begin, 2, "0X") == 0;
    // std::from_chars does not accept a "0x" prefix, so it is skipped here and the base passed
    // separately.
    const std::size_t digits = begin + (bHex ? 2 : 0);
    if (!IsDigits(text, digits, text.size(), bHex))
        return std::nullopt;
    std::uint64_t value = 0;
    const char* pEnd = text.data() + text.size();
    const std::from_chars_result result =
        std::from_chars(text.data() + digits, pEnd, value, bHex ? 16 : 10);
    if (result.ec != std::errc() || result.ptr != pEnd)
        return std::nullopt;
    return value;
}

bool IsIntegerOf(const std::string& text, bool bSigned)
{
    const bool bNegative = !text.empty() && text[0] == '-';
    const bool bSign = bNegative || (!text.empty() && text[0] == '+');
    if (bNegative && !bSigned)
        return false;
    const std::optional<std::uint64_t> magnitude = Magnitude(text, bSign ? 1 : 0);
    if (!magnitude)
        return false;
    if (!bSigned)
        return *magnitude <= 0xFFFFFFFFull;
    // The negative side reaches one further: "-2147483648" fits, "2147483648" does not.
    return *magnitude <= (bNegative ? 0x80000000ull : 0x7FFFFFFFull);
}

// [+-] digits [. digits] [e [+-] digits], with digits on at least one side of the point.
bool IsDecimalFloat(const std::string& text)
{
    const std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // A missing exponent or point is moved to the end of its part. For "1.5e-3" the exponent is at
    // 3 and the point at 1; for "1e5" both are at 1, which leaves no fraction. A lone "." has
    // neither part and fails.
    const std::size_t exponent = std::min(text.find_first_of("eE", at), text.size());
    const std::size_t point = std::min(text.find('.', at), exponent);
    const bool bWhole = point > at;
    const bool bFraction = point + 1 < exponent;
    if ((!bWhole && !bFraction) || (bWhole && !IsDigits(text, at, point, false)) ||
        (bFraction && !IsDigits(text, point + 1, exponent, false)))
        return false;
    if (exponent == text.size())
        return true;
    const std::size_t sign = exponent + 1;
    const bool bSign = sign < text.size() && (text[sign] == '+' || text[sign] == '-');
    return IsDigits(text, sign + (bSign ? 1 : 0), text.size(), false);
}

bool IsFloatOf(const std::string& text, bool bSingle)
{
    if (!IsDecimalFloat(text))
        return false;
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over.
    const std::size_t begin = text[0] == '+' ? 1 : 0;
    double value = 0;
    const char* pEnd = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data() + begin, pEnd, value);
    if (result.ec != std::errc() || result.ptr != pEnd || !std::isfinite(value))
        return false;
    // "1e39" is finite as a double but above FLT_MAX, so it passes as A_FLOAT64 and fails as
    // A_FLOAT32.
    return !bSingle || std::fabs(value) <= FLT_MAX;
}

} // namespace

std::optional<ENumberType> NumberTypeNamed(const std::string& name)
{
    if (name == "A_UINT32")
        return ENumberType::eUInt32;
    if (name == "A_INT32")
        return ENumberType::eInt32;
    if (name == "A_FLOAT32")
        return ENumberType::eFloat32;
    if (name == "A_FLOAT64")
        return ENumberType::eFloat64;
    return std::nullopt;
}

bool IsNumberOf(const std::string& text, ENumberType type)
{
    switch (type)
    {
    case ENumberType::eUInt32:
        return IsIntegerOf(text, false);
    case ENumberType::eInt32:
        return IsIntegerOf(text, true);
    case ENumberType::eFloat32:
        return IsFloatOf(text, true);
    case ENumberType::eFloat64:
        return IsFloatOf(text, false);
    }
    return false;
}

// Accepts no sign, not even a plus, and allows the full 64 bits rather than the 32 of A_UINT32.
std::optional<std::uint64_t> UnsignedValue(const std::string& text)
{
    return Magnitude(text, 0);
}

std::string CanonicalNumber(const std::string& text, ENumberType type)
{
    if (type != ENumberType::eUInt32 && type != ENumberType::eInt32)
        return text;
    const bool bNegative = text[0] == '-';
    const std::size_t begin = bNegative || text[0] == '+' ? 1 : 0;
    const std::optional<std::uint64_t> magnitude = Magnitude(text, begin);
    if (!magnitude || text.compare(begin, 2, "0x") == 0 || text.compare(begin, 2, "0X") == 0)
        return text;
    // "-007" becomes "-7", "+5" becomes "5" and "-0" becomes "0", since the minus is kept only for
    // a value other than zero.
    return (bNegative && *magnitude != 0 ? "-" : "") + std::to_string(*magnitude);
}
