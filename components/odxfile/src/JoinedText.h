#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A document as the parser is given it: comments and processing instructions left out and CDATA
// sections written as the character data they hold. A text that they split so reaches the tree
// whole, as any reader of the document takes it, and as one node however many pieces it is
// written in.
class VJoinedText
{
public:
    // The document's markup is taken as CheckXmlText found it; what does not end (a comment
    // without "-->") is kept as it is, for the parser to refuse.
    explicit VJoinedText(const std::string& document);

    // For the parser, which works on it in place.
    std::string& Text() { return mText; }
    // The offset in the document of an offset in the joined text: the very one at a tag and at the
    // end; in a text that left-out markup shortened, one at or before it in that text.
    std::size_t DocumentOffset(std::size_t offset) const;

private:
    // At mJoined, the joined text goes on as the document does at mDocument.
    struct VSplice
    {
        std::size_t mJoined;
        std::size_t mDocument;
    };

    void Copy(const std::string& document, std::size_t from, std::size_t to);
    void AppendCharacterData(const std::string& document, std::size_t from, std::size_t to);
    void Place(std::size_t at);

    std::string mText;
    std::vector<VSplice> mSplices{{0, 0}};
    bool mbShifted = false; // markup left out since the last splice
};
