#pragma once

#include <cstddef>
#include <string>

// How much tree a document's text will make, known before the tree is made.
struct VXmlMarkup
{
    std::size_t mElements = 0;
    std::size_t mAttributes = 0;
};

// A fault of the text at a byte offset.
struct VXmlFault
{
    std::size_t mOffset;
    std::string mProblem;
};

// Checks what the XML parser would let pass, on the raw text: the encoding (UTF-8, valid, no
// control characters; another one declared or a UTF-16 or UTF-32 text is refused by name), a
// document type declaration (refused: entities are never expanded nor fetched), references to
// entities other than XML's five or to characters XML does not allow, duplicate attributes, "<" in
// an attribute value, and anything but markup outside the one root element. Faults of other
// kinds (tags that do not match, text that ends early) are left to the parser. Throws VXmlFault.
VXmlMarkup CheckXmlText(const std::string& text);

enum class ETextUse
{
    eDocument, // what XML allows: no C0 control character but tab, line feed and carriage return
    eValue     // a name or value that the tool prints: no control or line-breaking character at all
};

// The first byte at which the text is not valid UTF-8 or holds a character that the use does not
// allow, or npos; problem then says what is there.
std::size_t FindUnprintable(const std::string& text, ETextUse use, std::string& problem);

// The text with every character that FindUnprintable refuses in a value escaped ("\n", "\x1B",
// "\u2028"), so that a name taken from a file cannot break or forge the lines that print it.
std::string Printable(const std::string& text);
