/*
 * Converts strings between UTF-8 and Latin-1 or UCS-2 bytes, one code point at a time. The
 * functions that return UTF-8 from the other two encodings build it with AppendUtf8; those that
 * take UTF-8 split and check it with CodePoints, then refuse codes too large for the target.
 * Failures go through FailCoding, so no partial result is returned.
 */
#include "TextCoding.h"

#include "CodingError.h"

namespace
{

// Does not check the code itself: callers pass at most 0xFFFF and no surrogates. For example 0xE9
// gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void AppendUtf8(std::string& iopText, char32_t code)
{
    if (code < 0x80)
    {
        iopText += static_cast<char>(code);
        return;
    }
    if (code < 0x800)
    {
        iopText += static_cast<char>(0xC0 | (code >> 6));
        iopText += static_cast<char>(0x80 | (code & 0x3F));
        return;
    }
    if (code < 0x10000)
    {
        iopText += static_cast<char>(0xE0 | (code >> 12));
        iopText += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        iopText += static_cast<char>(0x80 | (code & 0x3F));
        return;
    }
    iopText += static_cast<char>(0xF0 | (code >> 18));
    iopText += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    iopText += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    iopText += static_cast<char>(0x80 | (code & 0x3F));
}

// The code points of UTF-8 text, refusing overlong forms, surrogates and cut sequences.
std::u32string CodePoints(const std::string& text)
{
    std::u32string codes;
    for (std::size_t at = 0; at < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The top bits of the lead byte give the length; 0 marks a continuation byte or a lead of
        // F8 and above.
        const std::size_t length = lead < 0x80       ? 1
                                   : lead >> 5 == 6  ? 2
                                   : lead >> 4 == 14 ? 3
                                   : lead >> 3 == 30 ? 4
                                                     : 0;
        // The length is checked against the end first, so the loop below cannot read past the
        // text.
        if (length == 0 || at + length > text.size())
            FailCoding("not UTF-8 at byte " + std::to_string(at), at);
        // The shift masks off the length bits: 0x1F is left for two bytes, 0x0F for three and 0x07
        // for four.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i)
        {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if (next >> 6 != 2)
                FailCoding("not UTF-8 at byte " + std::to_string(at), at);
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length, the smallest code that needs it: C0 80 decodes to 0, below 0x80, and
        // is refused as overlong.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            FailCoding("not UTF-8 at byte " + std::to_string(at), at);
        codes += code;
        at += length;
    }
    return codes;
}

} // namespace

std::string Utf8FromLatin1(const VBytes& bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes)
        AppendUtf8(text, byte);
    return text;
}

VBytes Latin1FromUtf8(const std::string& text)
{
    VBytes bytes;
    for (const char32_t code : CodePoints(text))
    {
        if (code > 0xFF)
            FailCoding("the text holds a character beyond ISO 8859-1");
        bytes.push_back(static_cast<std::uint8_t>(code));
    }
    return bytes;
}

std::string CheckedUtf8(const VBytes& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    // Called only for its check; the code points are dropped and the text is returned unchanged.
    CodePoints(text);
    return text;
}

std::string Utf8FromUcs2(const VBytes& bytes, bool bHighLow)
{
    // An even size is what lets the loop read at + 1 without a further check.
    if (bytes.size() % 2 != 0)
        FailCoding("UCS-2 text of an odd number of bytes");
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 2)
    {
        // With the high byte first, 20 AC is 0x20AC, which becomes E2 82 AC; with the low byte
        // first the same character is stored as AC 20.
        const char32_t code =
            bHighLow ? (bytes[at] << 8 | bytes[at + 1]) : (bytes[at + 1] << 8 | bytes[at]);
        // Each pair of bytes is taken as one character, so surrogate pairs are not joined.
        if (code >= 0xD800 && code <= 0xDFFF)
            FailCoding("UCS-2 text with a surrogate at byte " + std::to_string(at), at);
        AppendUtf8(text, code);
    }
    return text;
}

VBytes Ucs2FromUtf8(const std::string& text, bool bHighLow)
{
    VBytes bytes;
    for (const char32_t code : CodePoints(text))
    {
        if (code > 0xFFFF)
            FailCoding("the text holds a character beyond UCS-2");
        const auto high = static_cast<std::uint8_t>(code >> 8);
        const auto low = static_cast<std::uint8_t>(code & 0xFF);
        bytes.push_back(bHighLow ? high : low);
        bytes.push_back(bHighLow ? low : high);
    }
    return bytes;
}
