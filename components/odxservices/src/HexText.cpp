/*
 * Converts between hex text and bytes; BytesOfHex checks a whitespace-separated part completely
 * before it adds that part's bytes.
 */
#include "HexText.h"

#include <cctype>

#include "CodingError.h"

namespace
{

int DigitValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

bool IsSpace(char character)
{
    // The cast matters: std::isspace is undefined for negative values, which a plain char above
    // 127 may have.
    return std::isspace(static_cast<unsigned char>(character)) != 0;
}

} // namespace

VBytes BytesOfHex(const std::string& text)
{
    VBytes bytes;
    std::size_t at = 0;
    while (at < text.size())
    {
        if (IsSpace(text[at]))
        {
            ++at;
            continue;
        }
        // The prefix is skipped before begin is set, so its characters don't count as digits.
        if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0)
            at += 2;
        const std::size_t begin = at;
        while (at < text.size() && !IsSpace(text[at]))
        {
            if (DigitValue(text[at]) < 0)
                FailCoding("\"" + text + "\" is not hex: '" + text[at] + "' at character " +
                           std::to_string(at + 1));
            ++at;
        }
        // "62F 190" fails at its first part, which has 3 digits; a bare "0x" fails with 0.
        if (at == begin || (at - begin) % 2 != 0)
            FailCoding("\"" + text + "\" is not hex of whole bytes: " + std::to_string(at - begin) +
                       " digits at character " + std::to_string(begin + 1));
        // Two digits make a byte: "F1" gives 15 << 4 | 1 = 0xF1.
        for (std::size_t digit = begin; digit < at; digit += 2)
            bytes.push_back(static_cast<std::uint8_t>(DigitValue(text[digit]) << 4 |
                                                      DigitValue(text[digit + 1])));
    }
    return bytes;
}

std::string HexOf(const VBytes& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes)
    {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}
