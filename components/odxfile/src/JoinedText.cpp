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
    for (const VMarkupKind& kind : kKinds)
        if (text.compare(at, std::strlen(kind.mpStart), kind.mpStart) == 0)
            return &kind;
    return nullptr;
}

} // namespace

VJoinedText::VJoinedText(const std::string& document)
{
    mText.reserve(document.size());
    for (std::size_t at = 0; at < document.size();)
    {
        const std::size_t markup = std::min(document.find('<', at), document.size());
        Copy(document, at, markup);
        at = markup;
        const VMarkupKind* pKind = at < document.size() ? KindAt(document, at) : nullptr;
        if (!pKind)
        {
            // A tag, whose attribute values hold no "<", or the end.
            Place(at);
            Copy(document, at, std::min(at + 1, document.size()));
            ++at;
            continue;
        }
        const std::size_t content = at + std::strlen(pKind->mpStart);
        const std::size_t close = document.find(pKind->mpEnd, content);
        if (close == npos)
        {
            Place(at);
            Copy(document, at, document.size());
            break;
        }
        if (pKind->mbText)
            AppendCharacterData(document, content, close);
        at = close + std::strlen(pKind->mpEnd);
        mbShifted = true;
    }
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
