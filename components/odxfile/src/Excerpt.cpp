#include "Excerpt.h"

#include "XmlText.h"

namespace
{

// The bytes of the characters shown; counted by the bytes that begin one, so that none is cut.
std::size_t ShownBytes(std::string_view text)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        if (characters == kMaxExcerptCharacters)
            return at;
        ++characters;
    }
    return text.size();
}

std::string Shown(std::string_view text, const char* quote)
{
    const std::size_t shown = ShownBytes(text);
    std::string excerpt = quote + Printable(std::string(text.substr(0, shown)));
    if (shown == text.size())
        return excerpt + quote;
    return excerpt + "..." + quote + " (" + std::to_string(text.size()) + " bytes)";
}

} // namespace

std::string Excerpt(std::string_view text)
{
    return Shown(text, "");
}

std::string Quoted(std::string_view text)
{
    return Shown(text, "\"");
}
