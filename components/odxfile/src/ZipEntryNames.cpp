/*
 * Judges and normalises the names of archive entries as plain strings, without touching the file
 * system. The containment check splits a name at both kinds of slash, while folding and the search
 * for an uncomparable character walk it as UTF-8 and rely on it being valid. Folding leaves
 * characters beyond Latin-1 as they are, so equal folded names settle a comparison only where that
 * search finds nothing.
 */
#include "ZipEntryNames.h"

#include <cstdio>

namespace
{

// A step that Windows reads as "..": two dots or more, with nothing but spaces and dots.
bool ClimbsOnWindows(const std::string& step)
{
    return step.find("..") != std::string::npos &&
           step.find_first_not_of(". ") == std::string::npos;
}

// Plain char may be signed, in which case 0xC3 would read as a negative number and miss the range
// tests.
unsigned char Byte(const std::string& text, std::size_t at)
{
    return static_cast<unsigned char>(text[at]);
}

// The character at a valid UTF-8 lead byte, and the bytes it takes.
char32_t CharacterAt(const std::string& text, std::size_t at, std::size_t& length)
{
    const unsigned char lead = Byte(text, at);
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte. For 0xC3 0x9F the length is 2 and the mask
    // 0x1F, giving 3, and the next byte makes it (3 << 6) | 0x1F, which is U+00DF.
    char32_t character = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t index = 1; index < length && at + index < text.size(); ++index)
        character = (character << 6) | (Byte(text, at + index) & 0x3Fu);
    return character;
}

bool IsComparable(char32_t character)
{
    return character < 0x0100 ||                           // ASCII and Latin-1
           (character >= 0x3041 && character <= 0x3096) || // hiragana
           (character >= 0x309B && character <= 0x30FF) || // kana marks, katakana
           (character >= 0x4E00 && character <= 0x9FFF) || // CJK unified ideographs
           (character >= 0xAC00 && character <= 0xD7A3);   // Hangul syllables
}

} // namespace

bool StaysInside(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.find(':') != std::string::npos)
        return false; // a drive, or a stream of another file on Windows
    std::size_t begin = 0;
    // Runs also when begin equals the size, so that the step after a trailing slash is tested; it
    // is empty and passes.
    while (begin <= name.size())
    {
        const std::size_t end = name.find_first_of("/\\", begin);
        const std::size_t stop = end == std::string::npos ? name.size() : end;
        if (ClimbsOnWindows(name.substr(begin, stop - begin)))
            return false;
        begin = stop + 1;
    }
    return true;
}

std::string CaseFolded(const std::string& name)
{
    std::string folded;
    for (std::size_t at = 0; at < name.size(); ++at)
    {
        const unsigned char byte = Byte(name, at);
        // Zero stands for a missing next byte and lies in none of the ranges below.
        const unsigned char next = at + 1 < name.size() ? Byte(name, at + 1) : 0;
        // U+00C0 to U+00DE are 0xC3 and then 0x80 to 0x9E, with the lower case 0x20 higher: 0xC3
        // 0x89 becomes 0xC3 0xA9. 0x97 is left out because U+00D7 is the multiplication sign, not
        // a letter.
        if (byte >= 'A' && byte <= 'Z')
            folded += static_cast<char>(byte - 'A' + 'a');
        else if (byte == 0xC3 && next == 0x9F)
            folded += "ss", ++at;
        else if (byte == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97)
            folded += {static_cast<char>(byte), static_cast<char>(next + 0x20)}, ++at;
        else
            folded += static_cast<char>(byte);
    }
    return folded;
}

std::string UncomparableCharacter(const std::string& name)
{
    std::size_t length = 1;
    for (std::size_t at = 0; at < name.size(); at += length)
    {
        const char32_t character = CharacterAt(name, at, length);
        if (!IsComparable(character))
        {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
            return code;
        }
    }
    return "";
}
