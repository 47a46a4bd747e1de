/*
 * Converts text between UTF-8 and wide strings, in both directions. On Windows the system does the
 * work, in one call that measures and one that fills; elsewhere each wchar_t holds a whole code
 * point, and the bytes are decoded and encoded here. There, malformed input does not fail the
 * conversion: it turns into the replacement character and the rest is still converted.
 */
#include "Platform/WideText.h"

#include "Platform/HarwickWindows.h"

#ifdef _WIN32

std::wstring WidenUtf8(const std::string& text)
{
    // The system call treats a length of zero as an error, so empty text is answered here.
    if (text.empty())
        return std::wstring();
    const int size = static_cast<int>(text.size());
    // The null buffer asks only for the length. As size leaves out the terminator, the count does
    // too.
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string NarrowToUtf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int size = static_cast<int>(text.size());
    std::string narrow(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(),
                        static_cast<int>(narrow.size()), nullptr, nullptr);
    return narrow;
}

#else

namespace
{

const char32_t kReplacement = 0xFFFD;

bool IsScalarValue(char32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// The code point that starts at pos, which is moved past it; an invalid sequence yields the
// replacement for its first byte only.
char32_t DecodeAt(const std::string& text, std::string::size_type& pos)
{
    const unsigned char lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || pos + length - 1 > text.size())
        return kReplacement;
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
    {
        const unsigned char next = static_cast<unsigned char>(text[pos + i - 1]);
        if ((next & 0xC0) != 0x80)
            return kReplacement;
        c = (c << 6) | (next & 0x3F);
    }
    // Rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 that three bytes start at.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || !IsScalarValue(c))
        return kReplacement;
    // Moved only on success, so that after a broken E2 41 the 41 is still read as a letter.
    pos += length - 1;
    return c;
}

void Encode(char32_t c, std::string& narrow)
{
    if (!IsScalarValue(c))
        c = kReplacement;
    if (c < 0x80)
    {
        narrow += static_cast<char>(c);
        return;
    }
    const int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    const unsigned char leads[] = {0, 0, 0xC0, 0xE0, 0xF0};
    // 0x20AC takes three bytes: E0 | 2 gives E2, then the loop adds 82 and AC.
    narrow += static_cast<char>(leads[length] | (c >> (6 * (length - 1))));
    for (int i = length - 2; i >= 0; --i)
        narrow += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
}

} // namespace

std::wstring WidenUtf8(const std::string& text)
{
    std::wstring wide;
    for (std::string::size_type pos = 0; pos < text.size();)
        wide += static_cast<wchar_t>(DecodeAt(text, pos));
    return wide;
}

std::string NarrowToUtf8(const std::wstring& text)
{
    std::string narrow;
    for (const wchar_t c : text)
        Encode(static_cast<char32_t>(c), narrow);
    return narrow;
}

#endif
