#include "JoinedText.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{

const std::size_t npos = std::string::npos;

// Markup that makes no element: comments and processing instructions (the XML declaration among
// them) make no text either, CDATA sections the text they hold.
struct VMarkupKind
{
    const char* mpStart;
    const char* mpEnd;
    bool mbText;
};

const VMarkupKind kKinds[] = {
    {"<!--", "-->", false}, {"<?", "?>", false}, {"<![CDATA[", "]]>", true}};

const VMarkupKind* KindAt(const std::string& text, std::size_t at)
{
    // A tag, the most of markup, is told by its second byte.
    const char second = at + 1 < text.size() ? text[at + 1] : '\0';
    if (second != '!' && second != '?')
        return nullptr;
    for (const VMarkupKind& kind : kKinds)
        if (text.compare(at, std::strlen(kind.mpStart), kind.mpStart) == 0)
            return &kind;
    return nullptr;
}

} // namespace

// Copied in pieces from one left-out markup to the next, not tag by tag.
VJoinedText::VJoinedText(const std::string& document)
{
    mText.reserve(document.size());
    std::size_t copied = 0;
    for (std::size_t at = document.find('<'); at < document.size(); at = document.find('<', at))
    {
        const VMarkupKind* pKind = KindAt(document, at);
        if (!pKind)
        {
            // A tag, whose attribute values hold no "<".
            if (mbShifted)
            {
                Copy(document, copied, at);
                copied = at;
                Place(at);
            }
            ++at;
            continue;
        }
        Copy(document, copied, at);
        copied = at;
        const std::size_t content = at + std::strlen(pKind->mpStart);
        const std::size_t close = document.find(pKind->mpEnd, content);
        if (close == npos)
        {
            Place(at);
            break;
        }
        if (pKind->mbText)
            AppendCharacterData(document, content, close);
        at = close + std::strlen(pKind->mpEnd);
        copied = at;
        mbShifted = true;
    }
    Copy(document, copied, document.size());
    Place(document.size());
}

std::size_t VJoinedText::DocumentOffset(std::size_t offset) const
{
    const auto after = std::upper_bound(mSplices.begin(), mSplices.end(), offset,
                                        [](std::size_t wanted, const VSplice& splice)
                                        { return wanted < splice.mJoined; });
    const VSplice& splice = *(after - 1);
    return splice.mDocument + (offset - splice.mJoined);
}

void VJoinedText::Copy(const std::string& document, std::size_t from, std::size_t to)
{
    mText.append(document, from, to - from);
}

// Escaped where XML's character data may not hold a character as it is.
void VJoinedText::AppendCharacterData(const std::string& document, std::size_t from, std::size_t to)
{
    const std::string_view data = std::string_view(document).substr(from, to - from);
    for (std::size_t at = 0; at < data.size();)
    {
        const std::size_t special = std::min(data.find_first_of("&<", at), data.size());
        mText.append(data.substr(at, special - at));
        if (special < data.size())
            mText += data[special] == '&' ? "&amp;" : "&lt;";
        at = special + 1;
    }
}

// Places are kept at tags alone, so that a text of many pieces costs no more than one.
void VJoinedText::Place(std::size_t at)
{
    if (!mbShifted)
        return;
    mSplices.push_back(VSplice{mText.size(), at});
    mbShifted = false;
}
