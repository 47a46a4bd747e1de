// UTF-8 as the project takes it: well-formed sequences only, so no overlong form, no UTF-16
// surrogate and nothing beyond U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

/// A character of a UTF-8 text: its code point and the bytes of its sequence, 0 where no
/// well-formed sequence starts.
struct VUtf8Char
{
    char32_t mValue;     ///< the code point
    std::size_t mLength; ///< the bytes of its sequence; 0 where none starts
};

/// The character of more than one byte, or the ill-formed sequence, at the index.
VUtf8Char MultiByteUtf8CharAt(std::string_view text, std::size_t index);

/// The character whose sequence starts at the index, which lies within the text. Inline for ASCII,
/// the most of every text that is read or written.
inline VUtf8Char Utf8CharAt(std::string_view text, std::size_t index)
{
    const auto lead = static_cast<unsigned char>(text[index]);
    if (lead < 0x80)
        return {lead, 1};
    return MultiByteUtf8CharAt(text, index);
}

/// The first index, from the one given on, at which no well-formed sequence starts; the text's size
/// when there is none.
std::size_t FindInvalidUtf8(std::string_view text, std::size_t from = 0);
