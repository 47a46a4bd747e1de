/*
 * Checks XML text ahead of a parser, and finds or escapes characters that should not stand in
 * printed text. CheckXmlText looks at the encoding mark, then at every character, then walks the
 * markup piece by piece while it tracks the depth and whether the root has ended. The first
 * problem is thrown as a VXmlFault with its byte offset. Some malformed shapes instead end the
 * walk early and are left to the parser, so a return without a fault does not prove the text
 * well-formed. FindUnprintable and Printable work on any text, such as entry names.
 */
#include "XmlText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "OdxError.h"
#include "Platform/HexText.h"
#include "Platform/Utf8Text.h"

namespace
{

const std::size_t npos = std::string::npos;
const char kSpace[] = " \t\r\n";

// Wider than IsPrintable: DEL, the C1 controls and the bidirectional controls pass here.
bool IsXmlChar(char32_t value)
{
    if (value < 0x20)
        return value == '\t' || value == '\n' || value == '\r';
    return value != 0xFFFE && value != 0xFFFF && !(value >= 0xD800 && value <= 0xDFFF) &&
           value <= 0x10FFFF;
}

// Characters that break a printed line or turn the text around it: C0 and C1 controls, DEL, the
// Unicode line and paragraph separators and the bidirectional controls.
bool IsPrintable(char32_t value)
{
    if (value < 0x20 || (value >= 0x7F && value <= 0x9F))
        return false;
    return value != 0x2028 && value != 0x2029 && value != 0x200E && value != 0x200F &&
           !(value >= 0x202A && value <= 0x202E) && !(value >= 0x2066 && value <= 0x2069);
}

// Gives at least four digits, as in U+0009 or U+10FFFF. Printable cuts off the first two
// characters, so the prefix has to stay two long.
std::string CodePointName(char32_t value)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(value));
    return name;
}

// Only the text is raised to upper case, so the word must be given in upper case. The lengths are
// compared first, which keeps std::equal from running past the word.
bool EqualsIgnoringCase(std::string_view text, const char* word)
{
    return text.size() == std::strlen(word) &&
           std::equal(text.begin(), text.end(), word,
                      [](char a, char b)
                      { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

// Serves one scan: the depth, the root flag and the counts are not reset. The text is held by
// reference and must outlive the scanner.
class VXmlScanner
{
public:
    explicit VXmlScanner(const std::string& text) : mText(text) {}

    VXmlMarkup Scan()
    {
        // Comes before the look at each character, which would report UTF-16 as broken UTF-8
        // instead of naming it.
        CheckEncodingMark();
        // A UTF-8 byte order mark is skipped, so an XML declaration at byte 3 still counts as
        // being at the start.
        mStart = At(0, "\xEF\xBB\xBF") ? 3 : 0;
        std::string problem;
        // Once this passes, the text is valid UTF-8, in which no byte of a longer character equals
        // an ASCII one. The scan can therefore look for "<", "&" and quotes byte by byte.
        const std::size_t bad = FindUnprintable(mText, ETextUse::eDocument, problem);
        if (bad != npos)
            Fault(bad, problem);
        std::size_t at = mStart;
        // Each call returns the position after the piece it read, or npos, which is past any size
        // and so ends the loop.
        while (at < mText.size())
            at = mText[at] == '<' ? ScanMarkup(at) : ScanText(at);
        return mMarkup;
    }

private:
    [[noreturn]] static void Fault(std::size_t at, const std::string& problem)
    {
        throw VXmlFault{at, problem};
    }

    // The position may equal the size but not exceed it, or compare throws. A prefix that would
    // run past the end does not match.
    bool At(std::size_t at, const char* prefix) const
    {
        return mText.compare(at, std::strlen(prefix), prefix) == 0;
    }

    // Other tools write UTF-16 or UTF-32 at times; these are named rather than read as garbage.
    void CheckEncodingMark() const
    {
        // The length is passed along because these patterns hold zero bytes, at which strlen would
        // stop.
        const auto starts = [this](const char* pBytes, std::size_t length)
        { return mText.compare(0, length, pBytes, length) == 0; };
        const char* pEncoding = nullptr;
        // UTF-32 is tried first, since its little-endian mark begins with the two bytes that mark
        // UTF-16. The patterns with "<" find UTF-16 that has no mark.
        if (starts("\xFF\xFE\0\0", 4))
            pEncoding = "UTF-32 (little-endian)";
        else if (starts("\0\0\xFE\xFF", 4))
            pEncoding = "UTF-32 (big-endian)";
        else if (starts("\xFF\xFE", 2) || starts("<\0", 2))
            pEncoding = "UTF-16 (little-endian)";
        else if (starts("\xFE\xFF", 2) || starts("\0<", 2))
            pEncoding = "UTF-16 (big-endian)";
        if (pEncoding)
            Fault(0, std::string("encoded in ") + pEncoding +
                         "; expected UTF-8, the only encoding read");
    }

    std::size_t ScanText(std::size_t at)
    {
        const std::size_t end = std::min(mText.find('<', at), mText.size());
        if (mDepth == 0)
        {
            // If only white space is left this is npos, which is not below end, so blank text
            // outside the root passes.
            const std::size_t content = mText.find_first_not_of(kSpace, at);
            if (content < end)
                Fault(content, mbRootDone ? "malformed XML: content after the root element; "
                                            "expected nothing but comments after it"
                                          : "malformed XML: text before the root element; "
                                            "expected nothing but comments before it");
            return end;
        }
        const std::size_t cdataEnd = std::string_view(mText).substr(at, end - at).find("]]>");
        if (cdataEnd != std::string_view::npos)
            Fault(at + cdataEnd, "malformed XML: \"]]>\" in text; expected it written as ]]&gt;");
        CheckReferences(at, end);
        return end;
    }

    std::size_t ScanMarkup(std::size_t at)
    {
        // Most markup is a tag: looked at by its second byte before any word is compared.
        const char second = at + 1 < mText.size() ? mText[at + 1] : '\0';
        if (second == '/')
            return ScanEndTag(at);
        if (second != '!' && second != '?')
            return ScanStartTag(at);
        if (At(at, "<!--"))
            return ScanComment(at);
        if (At(at, "<![CDATA["))
        {
            if (mDepth == 0)
                Fault(at, "malformed XML: a CDATA section outside the root element; expected it "
                          "inside");
            // The content begins after the 9 characters of the opening and is passed over whole,
            // since "&" and "<" are plain text in a CDATA section.
            return Past(mText.find("]]>", at + 9), 3);
        }
        if (At(at, "<!DOCTYPE"))
            Fault(at, "a document type declaration (<!DOCTYPE); expected none: ODX has no DTD, and "
                      "entities are neither expanded nor fetched");
        if (At(at, "<!"))
            Fault(at, "malformed XML: \"<!\" that begins no comment or CDATA section");
        return ScanInstruction(at);
    }

    std::size_t ScanEndTag(std::size_t at)
    {
        // A stray end tag at depth 0 leaves the depth alone, where a decrement would wrap to a
        // huge number. The tag's name is not compared with that of its start tag.
        if (mDepth > 0 && --mDepth == 0)
            mbRootDone = true;
        return Past(mText.find('>', at), 1);
    }

    // "--" does not occur in a comment but in the "-->" that ends it. One that does not end is left
    // to the parser.
    std::size_t ScanComment(std::size_t at) const
    {
        const std::size_t end = mText.find("-->", at + 4);
        // In a proper comment the first "--" is that of the closing "-->", so both positions are
        // equal. A comment ending in "--->" has its first "--" one byte before the end and is
        // refused.
        const std::size_t hyphens = mText.find("--", at + 4);
        if (end != npos && hyphens < end)
            Fault(hyphens, "malformed XML: \"--\" inside a comment; expected a comment without it");
        return Past(end, 3);
    }

    // Passes npos on unchanged: npos + 1 would wrap to 0 and send the scan back to the start of
    // the text.
    static std::size_t Past(std::size_t found, std::size_t length)
    {
        return found == npos ? npos : found + length;
    }

    std::size_t ScanInstruction(std::size_t at)
    {
        const std::size_t end = mText.find("?>", at + 2);
        const std::size_t targetEnd = std::min(mText.find_first_of(" \t\r\n?", at + 2), end);
        const std::string_view target(mText.data() + at + 2,
                                      std::min(targetEnd, mText.size()) - at - 2);
        // Matches in any case, so that a declaration spelled "XML" reaches CheckDeclaration and is
        // refused there. The whole target is compared, so "xml-stylesheet" is an ordinary
        // instruction.
        if (EqualsIgnoringCase(target, "XML"))
        {
            if (at != mStart)
                Fault(at, "malformed XML: an XML declaration not at the start of the document");
            if (end != npos)
                CheckDeclaration(at, end);
        }
        return Past(end, 2);
    }

    // <?xml version="1.x" encoding="UTF-8" standalone="yes"?>: version first, then, each if at
    // all, encoding and standalone, in that order, each after white space.
    void CheckDeclaration(std::size_t at, std::size_t end) const
    {
        const char* const kExpected =
            "malformed XML: an XML declaration other than <?xml version=\"1.0\"?>; expected "
            "version=\"1.x\", then encoding and standalone (\"yes\" or \"no\") if at all, in "
            "that order";
        if (!At(at, "<?xml"))
            Fault(at, kExpected);
        std::size_t position = at + 5;
        for (const char* pName : {"version", "encoding", "standalone"})
        {
            const std::size_t name = SkipSpace(position);
            // The name must come after at least one white space character, which is what name >
            // position asks.
            const bool bGiven = name > position && At(name, pName);
            if (!bGiven && std::strcmp(pName, "version") == 0)
                Fault(name, kExpected);
            if (!bGiven)
                continue;
            const std::size_t equals = SkipSpace(name + std::strlen(pName));
            const std::size_t quote =
                equals < end && mText[equals] == '=' ? SkipSpace(equals + 1) : npos;
            // A missing "=" gives npos, and that is at or past end, so the first test also keeps
            // npos from being used as an index.
            if (quote >= end || (mText[quote] != '"' && mText[quote] != '\''))
                Fault(std::min(equals, end), kExpected);
            const std::size_t close = FindBefore(mText[quote], quote + 1, end);
            if (close == end)
                Fault(quote, kExpected);
            const std::string_view value(mText.data() + quote + 1, close - quote - 1);
            if (!IsDeclaredValue(pName, value))
                Fault(quote + 1, kExpected);
            CheckDeclaredEncoding(pName, value, quote + 1);
            position = close + 1;
        }
        // Catches whatever the loop passed over. With standalone before encoding, encoding is not
        // found in its turn, standalone is read, and the encoding left behind is refused here.
        if (SkipSpace(position) != end)
            Fault(SkipSpace(position), kExpected);
    }

    static bool IsDeclaredValue(const char* pName, std::string_view value)
    {
        const auto all = [&value](std::size_t from, const char* pAllowed)
        { return value.find_first_not_of(pAllowed, from) == std::string_view::npos; };
        // Needs at least one digit after "1.", so "1.0" and "1.10" pass while "1." and "2.0" do
        // not.
        if (std::strcmp(pName, "version") == 0)
            return value.size() > 2 && value.compare(0, 2, "1.") == 0 && all(2, "0123456789");
        if (std::strcmp(pName, "standalone") == 0)
            return value == "yes" || value == "no";
        return !value.empty() && std::isalpha(static_cast<unsigned char>(value[0])) &&
               all(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-");
    }

    void CheckDeclaredEncoding(const char* pName, std::string_view value, std::size_t at) const
    {
        if (std::strcmp(pName, "encoding") != 0 || EqualsIgnoringCase(value, "UTF-8") ||
            EqualsIgnoringCase(value, "UTF8"))
            return;
        Fault(at, "declares the encoding " + Quoted(value) +
                      "; expected UTF-8, the only encoding read");
    }

    // Searches stop at the end of the text or value being checked, so that every byte is looked at
    // a bounded number of times.
    std::size_t FindBefore(char wanted, std::size_t at, std::size_t end) const
    {
        // Returns end, not npos, where the character is not found, and callers compare with that.
        // The position must not lie past end, nor end past the text.
        const auto begin = mText.begin();
        return static_cast<std::size_t>(std::find(begin + static_cast<std::ptrdiff_t>(at),
                                                  begin + static_cast<std::ptrdiff_t>(end),
                                                  wanted) -
                                        begin);
    }

    // By the byte, not by a search for any of a set, which looks each byte up in the set.
    std::size_t SkipName(std::size_t at) const
    {
        while (at < mText.size() && !IsNameEnd(mText[at]))
            ++at;
        return at;
    }

    static bool IsNameEnd(char byte)
    {
        switch (byte)
        {
        case ' ':
        case '\t':
        case '\r':
        case '\n':
        case '/':
        case '>':
        case '=':
        case '<':
        case '"':
        case '\'':
            return true;
        default:
            return false;
        }
    }

    std::size_t SkipSpace(std::size_t at) const
    {
        while (at < mText.size() && IsSpace(mText[at]))
            ++at;
        return at;
    }

    static bool IsSpace(char byte)
    {
        // Just the four white space characters of XML; std::isspace would also take the vertical
        // tab and the form feed.
        return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
    }

    // Anything that does not read as a start tag is left to the parser, which refuses it.
    std::size_t ScanStartTag(std::size_t at)
    {
        if (mbRootDone)
            Fault(at, "malformed XML: content after the root element (a second element); expected "
                      "one root element");
        // Counted as soon as the tag begins, before it is known to be complete.
        ++mMarkup.mElements;
        std::vector<std::string_view>& names = mNames;
        names.clear();
        std::size_t position = SkipName(at + 1);
        if (position == at + 1)
            return npos;
        for (;;)
        {
            position = SkipSpace(position);
            if (position >= mText.size())
                return npos;
            if (mText[position] == '>')
                break;
            if (At(position, "/>"))
            {
                CheckNamesOnce(names);
                // An empty-element tag opens nothing, so the depth stays as it is; at depth 0 it
                // is the whole root element.
                if (mDepth == 0)
                    mbRootDone = true;
                return position + 2;
            }
            const std::size_t name = position;
            position = SkipName(position);
            // SkipName does not move at a stray "/", "=", "<" or quote, so a tag with no name in
            // this place goes to the parser.
            if (position == name)
                return npos;
            names.emplace_back(mText.data() + name, position - name);
            position = SkipSpace(position);
            if (position >= mText.size() || mText[position] != '=')
                return npos;
            position = SkipSpace(position + 1);
            if (position >= mText.size() || (mText[position] != '"' && mText[position] != '\''))
                return npos;
            // Only the same kind of quote ends the value, so a ">" or the other quote inside it
            // does not end the tag or the value.
            const std::size_t close = mText.find(mText[position], position + 1);
            if (close == npos)
                return npos;
            const std::size_t angle = FindBefore('<', position + 1, close);
            if (angle < close)
                Fault(angle, "malformed XML: \"<\" in an attribute value; expected it written as "
                             "&lt;");
            CheckReferences(position + 1, close);
            ++mMarkup.mAttributes;
            position = close + 1;
        }
        CheckNamesOnce(names);
        ++mDepth;
        return position + 1;
    }

    // Sorted, so that an element of many attributes costs no more than their number's logarithm
    // each; the later of two is the one named.
    void CheckNamesOnce(std::vector<std::string_view>& names) const
    {
        std::sort(names.begin(), names.end());
        // Equal names are neighbours once sorted. The views still point into mText, so the
        // difference of the pointers is the offset of the fault; copies of the names would lose
        // it.
        const auto twice = std::adjacent_find(names.begin(), names.end());
        if (twice != names.end())
            Fault(static_cast<std::size_t>(std::max(twice->data(), (twice + 1)->data()) -
                                           mText.data()),
                  "malformed XML: attribute " + Quoted(*twice) +
                      " given twice in one element; expected each attribute once");
    }

    void CheckReferences(std::size_t at, std::size_t end) const
    {
        for (std::size_t amp = FindBefore('&', at, end); amp < end;
             amp = FindBefore('&', amp + 1, end))
            CheckReference(amp, end);
    }

    // XML's five entities and references to the characters it allows; nothing else is defined,
    // since no DTD is read.
    void CheckReference(std::size_t amp, std::size_t end) const
    {
        const std::size_t kLongest = 16; // "&#x0010FFFF;" with a few leading zeros to spare
        // Limits the search to 16 bytes from the "&", so a text full of lone "&" is not searched
        // to its end for each. In "&#x0010FFFF;" the semicolon is at offset 11, well inside.
        const std::size_t stop = std::min(end, amp + kLongest);
        const std::size_t semicolon = FindBefore(';', amp, stop);
        if (semicolon == stop)
            Fault(amp, "malformed XML: " + Quoted(std::string_view(mText).substr(amp, stop - amp)) +
                           " is no reference; expected & written as &amp;");
        const std::string_view name(mText.data() + amp + 1, semicolon - amp - 1);
        for (const char* entity : {"amp", "lt", "gt", "quot", "apos"})
            if (name == entity)
                return;
        const std::string reference =
            Excerpt(std::string_view(mText).substr(amp, semicolon + 1 - amp));
        if (name.empty() || name[0] != '#')
            Fault(
                amp,
                "malformed XML: " + reference +
                    " refers to an entity that XML does not "
                    "define; expected &amp;, &lt;, &gt;, &quot;, &apos; or a character reference");
        // Only a small "x" marks hexadecimal. "&#X41;" is taken as decimal, and its "X" is then
        // refused as no digit.
        const bool bHex = name.size() > 1 && name[1] == 'x';
        const std::string_view digits = name.substr(bHex ? 2 : 1);
        const char* pDigits = bHex ? "0123456789abcdefABCDEF" : "0123456789";
        if (digits.empty() || digits.find_first_not_of(pDigits) != std::string_view::npos)
            Fault(amp, "malformed XML: " + reference +
                           " is no character reference; expected "
                           "&#digits; or &#xhexdigits;");
        const unsigned long value = std::stoul(std::string(digits), nullptr, bHex ? 16 : 10);
        // Cut down before the cast, so that a larger number cannot lose its high bits and look
        // like an allowed character. 0x110000 is one past the last code point, and IsXmlChar
        // refuses it.
        if (!IsXmlChar(static_cast<char32_t>(std::min(value, 0x110000ul))))
            Fault(amp, "malformed XML: " + reference +
                           " names a character that XML does not "
                           "allow; expected a tab, a line end or a printable character");
    }

    const std::string& mText;
    std::size_t mStart = 0;
    std::size_t mDepth = 0;
    // Set once the root closes, by its end tag or by being empty; after that, another element or
    // any text but white space is a fault.
    bool mbRootDone = false;
    VXmlMarkup mMarkup;
    // The attribute names of the tag being scanned, kept for the next so that a tag costs no
    // allocation.
    std::vector<std::string_view> mNames;
};

} // namespace

VXmlMarkup CheckXmlText(const std::string& text)
{
    return VXmlScanner(text).Scan();
}

namespace
{

// Multiplied by a byte, this gives a word of eight copies of it: kOnes * ' ' is
// 0x2020202020202020.
const std::uint64_t kOnes = 0x0101010101010101u;
const std::uint64_t kHighBits = 0x8080808080808080u;

// Whether each of the eight bytes is printable ASCII, from a space to a tilde: none has its high
// bit set, none is below a space, none is DEL.
bool AllPrintableAscii(std::uint64_t word)
{
    // A byte below a space borrows and gets its high bit: 0x1F - 0x20 gives 0xFF, while 0x20 -
    // 0x20 gives 0. The borrow may mark the next byte too, but only where one is already too low,
    // so the answer for the whole word stays right.
    const std::uint64_t below = (word - kOnes * ' ') & ~word & kHighBits;
    const std::uint64_t del = word ^ (kOnes * 0x7F);
    const std::uint64_t isDel = (del - kOnes) & ~del & kHighBits;
    return ((word & kHighBits) | below | isDel) == 0;
}

// The high bit of each byte of the word that is zero, and of no other.
std::uint64_t ZeroBytes(std::uint64_t word)
{
    const std::uint64_t kLowBits = ~kHighBits;
    // Adding 0x7F to the low seven bits sets the high bit unless they are all zero, and never
    // carries into the next byte. 0x00 ends as 0x80, while 0x41 gives 0xC0 and ends as 0x00.
    // AllPrintableOrLayout needs this exactness, since it takes single bytes out of the result.
    return ~(((word & kLowBits) + kLowBits) | word | kLowBits);
}

std::uint64_t BytesOf(std::uint64_t word, unsigned char byte)
{
    return ZeroBytes(word ^ (kOnes * byte));
}

// Whether each of the eight bytes is printable ASCII, a tab or a line end: a document's lines
// would otherwise send the eight bytes at each line end one by one.
bool AllPrintableOrLayout(std::uint64_t word)
{
    // A byte below 0x20 has its top three bits clear, so the mask makes it zero. A line feed,
    // 0x0A, is marked and then taken out again; 0x0B stays marked.
    const std::uint64_t below = ZeroBytes(word & (kOnes * 0xE0)) &
                                ~(BytesOf(word, '\t') | BytesOf(word, '\n') | BytesOf(word, '\r'));
    return ((word & kHighBits) | below | BytesOf(word, 0x7F)) == 0;
}

} // namespace

// Returns the offset of the first bad character and describes it in problem, or returns npos and
// leaves problem untouched. As a value, text may hold no tabs or line ends; as a document it may.
std::size_t FindUnprintable(const std::string& text, ETextUse use, std::string& problem)
{
    // Nearly every byte of a file is printable ASCII, let pass at a look; tabs and line ends too
    // in a document, eight bytes at a time.
    const auto plain = [use](unsigned char byte)
    {
        if (byte >= ' ')
            return byte < 0x7F;
        return use == ETextUse::eDocument && (byte == '\t' || byte == '\n' || byte == '\r');
    };
    const char* const pText = text.data();
    for (std::size_t at = 0; at < text.size();)
    {
        std::uint64_t word;
        // Keeps the read inside the text; the last few bytes are looked at one by one. memcpy is
        // used since the position need not be aligned, and the byte order does not matter, as all
        // eight bytes are tested alike.
        if (at + sizeof word <= text.size())
        {
            std::memcpy(&word, pText + at, sizeof word);
            if (AllPrintableAscii(word) ||
                (use == ETextUse::eDocument && AllPrintableOrLayout(word)))
            {
                at += sizeof word;
                continue;
            }
        }
        if (plain(static_cast<unsigned char>(pText[at])))
        {
            ++at;
            continue;
        }
        const VUtf8Char point = Utf8CharAt(text, at);
        if (point.mLength == 0)
        {
            problem = "not valid UTF-8 (byte " + HexText(static_cast<unsigned char>(text[at]), 2) +
                      "); expected UTF-8 text";
            return at;
        }
        // Reached by more than non-ASCII characters: DEL is not plain, yet a document may hold it.
        const bool bAllowed =
            use == ETextUse::eDocument ? IsXmlChar(point.mValue) : IsPrintable(point.mValue);
        if (!bAllowed)
        {
            problem = use == ETextUse::eDocument
                          ? "malformed XML: character " + CodePointName(point.mValue) +
                                ", which XML does not allow; expected text without it"
                          : "the control character " + CodePointName(point.mValue) +
                                "; expected printable text";
            return at;
        }
        // The length is at least 1 here, so the loop moves on.
        at += point.mLength;
    }
    return npos;
}

std::string Printable(const std::string& text)
{
    std::string printable;
    for (std::size_t at = 0; at < text.size();)
    {
        const VUtf8Char point = Utf8CharAt(text, at);
        if (point.mLength != 0 && IsPrintable(point.mValue))
            printable.append(text, at, point.mLength);
        else if (point.mValue == '\n')
            printable += "\\n";
        else if (point.mLength <= 1)
            printable += "\\x" + HexText(static_cast<unsigned char>(text[at]), 2).substr(2);
        else
            printable += "\\u" + CodePointName(point.mValue).substr(2);
        // A byte that is not valid UTF-8 has length 0; stepping over at least one byte keeps the
        // loop from standing still.
        at += std::max<std::size_t>(point.mLength, 1);
    }
    return printable;
}
