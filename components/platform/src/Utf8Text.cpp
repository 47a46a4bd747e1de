#include "Platform/Utf8Text.h"

#include <algorithm>

#include <utf8cpp/utf8.h>

VUtf8Char MultiByteUtf8CharAt(std::string_view text, std::size_t index)
{
    const char* const pStart = text.data() + index;
    // No sequence is longer than four bytes: the check goes no further than the one at the index.
    const char* const pEnd = pStart + std::min<std::size_t>(4, text.size() - index);
    if (utf8::find_invalid(pStart, pEnd) == pStart)
        return {0, 0};
    const char* pNext = pStart;
    const char32_t value = utf8::unchecked::next(pNext);
    return {value, static_cast<std::size_t>(pNext - pStart)};
}

std::size_t FindInvalidUtf8(std::string_view text, std::size_t from)
{
    const char* const pBegin = text.data();
    return static_cast<std::size_t>(utf8::find_invalid(pBegin + from, pBegin + text.size()) -
                                    pBegin);
}
