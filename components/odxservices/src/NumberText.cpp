/*
 * Converts between coded or physical values and their text, in both directions. NumberText writes
 * whichever type the variant holds, and ParseNumber builds the variant type that a given base type
 * calls for, or nothing if the text does not fit it.
 */
#include "NumberText.h"

#include <charconv>

#include "HexText.h"
#include "OdxNumber.h"

namespace
{

template <typename TNumber> std::string Shortest(TNumber value)
{
    // Ample room: a 64-bit integer needs at most 20 characters and the shortest form of a double
    // 24, so the conversion cannot run out of space.
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

std::string NumberText(const VOdxAny& value, bool bSingle)
{
    if (const auto* pUnsigned = std::get_if<std::uint64_t>(&value))
        return Shortest(*pUnsigned);
    if (const auto* pSigned = std::get_if<std::int64_t>(&value))
        return Shortest(*pSigned);
    // Narrowed first, so that a 32-bit 0.1 is written as 0.1 and not as 0.10000000149011612.
    if (const auto* pDouble = std::get_if<double>(&value))
        return bSingle ? Shortest(static_cast<float>(*pDouble)) : Shortest(*pDouble);
    if (const auto* pText = std::get_if<std::string>(&value))
        return *pText;
    return HexOf(std::get<VBytes>(value));
}

std::optional<VOdxAny> ParseNumber(const std::string& text, EBaseType type)
{
    if (type == EBaseType::eFloat32 || type == EBaseType::eFloat64)
    {
        const ENumberType numberType =
            type == EBaseType::eFloat32 ? ENumberType::eFloat32 : ENumberType::eFloat64;
        if (!IsNumberOf(text, numberType))
            return std::nullopt;
        double value = 0;
        // std::from_chars accepts a minus sign but no plus.
        const std::size_t begin = text[0] == '+' ? 1 : 0;
        std::from_chars(text.data() + begin, text.data() + text.size(), value);
        return value;
    }
    const bool bSigned = type == EBaseType::eInt32;
    if (!IsNumberOf(text, bSigned ? ENumberType::eInt32 : ENumberType::eUInt32))
        return std::nullopt;
    const bool bNegative = text[0] == '-';
    // The sign is cut off here and applied at the end, as only the magnitude is parsed.
    const std::size_t begin = bNegative || text[0] == '+' ? 1 : 0;
    const std::optional<std::uint64_t> magnitude = UnsignedValue(text.substr(begin));
    if (!magnitude)
        return std::nullopt;
    if (!bSigned)
        return VOdxAny{*magnitude};
    const auto value = static_cast<std::int64_t>(*magnitude);
    return VOdxAny{bNegative ? -value : value};
}
