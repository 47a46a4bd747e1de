/*
 * Converts text between UTF-8 and std::wstring, through the system's conversion on Windows and
 * code point by code point elsewhere. The second pair of functions holds one whole code point in
 * each wchar_t. There, malformed input becomes U+FFFD rather than an error.
 */
#include "Platform/WideText.h"

#include "Platform/HarwickWindows.h"

#ifdef _WIN32

std::wstring WidenUtf8(const std::string& text)
{
    // The Windows conversion treats a length of 0 as an error, so empty text returns before it.
    if (text.empty())
        return std::wstring();
    const int size = static_cast<int>(text.size());
    // Without a buffer the call only returns the length needed; the explicit input size keeps a
    // terminator out of the count.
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

#include <iterator>

#include <utf8cpp/utf8.h>

#include "Platform/Utf8Text.h"

namespace
{

const char32_t kReplacement = 0xFFFD;

bool IsScalarValue(char32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

} // namespace

// Each byte from which no well-formed sequence starts becomes one replacement, and the text goes
// on at the byte after it.
std::wstring WidenUtf8(const std::string& text)
{
    std::u32string wide;
    for (std::string::size_type from = 0; from < text.size();)
    {
        // For 61 FF 62 the first pass stops at 1, appends 'a' and a replacement and resumes at 2;
        // the second reaches the end at 3.
        const std::string::size_type invalid = FindInvalidUtf8(text, from);
        utf8::unchecked::utf8to32(text.data() + from, text.data() + invalid,
                                  std::back_inserter(wide));
        if (invalid == text.size())
            break;
        wide += kReplacement;
        from = invalid + 1;
    }
    return std::wstring(wide.begin(), wide.end());
}

std::string NarrowToUtf8(const std::wstring& text)
{
    std::string narrow;
    for (const wchar_t c : text)
    {
        const auto codePoint = static_cast<char32_t>(c);
        // The unchecked append does not validate, so surrogates and values above 0x10FFFF are
        // swapped beforehand.
        utf8::unchecked::append(IsScalarValue(codePoint) ? codePoint : kReplacement,
                                std::back_inserter(narrow));
    }
    return narrow;
}

#endif
