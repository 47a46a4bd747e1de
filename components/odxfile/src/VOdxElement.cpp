/*
 * Turns an XML text into a checked tree and gives typed access to its elements. A document checks
 * its text and charges the budget before it parses a second copy in place, then bounds the depth
 * and checks the root tag. An element is just a pointer to its document and a pugixml node, so it
 * is cheap to copy but valid only while the document lives. Texts and attributes are trimmed and
 * checked for printability on their way out, and problems are placed by mapping the node's offset
 * in the parsed copy back to a line of the text as read.
 */
#include "VOdxElement.h"

#include <algorithm>
#include <cstring>

#include "Excerpt.h"
#include "XmlText.h"

namespace
{

// Far deeper than ODX nests; the bound keeps the reader's own recursion over elements shallow.
const int kMaxDepth = 64;

// The four characters that XML counts as white space, whatever the locale; a terminating zero is
// not among them, which ends the first loop of Trimmed.
bool IsSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

// Every text and attribute read passes here: by the byte, without a string made first.
std::string Trimmed(const char* pText)
{
    while (IsSpace(*pText))
        ++pText;
    const char* pEnd = pText + std::strlen(pText);
    // The bound matters for a text of white space alone: pText is then at the terminator already,
    // and the result is empty.
    while (pEnd > pText && IsSpace(pEnd[-1]))
        --pEnd;
    return std::string(pText, pEnd);
}

// The walks go through pugixml's traversal, which needs no stack of its own, so that deeply nested
// input cannot exhaust ours.
struct VAttributeWalker : pugi::xml_tree_walker
{
    explicit VAttributeWalker(const char* attribute) : mpAttribute(attribute) {}

    bool for_each(pugi::xml_node& node) override
    {
        // An attribute that is present but empty counts too, so an element with an empty ID is
        // found here and then refused by Attribute().
        if (node.type() == pugi::node_element && node.attribute(mpAttribute))
            mFound.push_back(node);
        return true;
    }

    const char* mpAttribute;
    std::vector<pugi::xml_node> mFound;
};

// The parser makes a node of each text between tags that is not white space alone, which begins
// after a ">", and of each CDATA section.
std::size_t TextNodesAtMost(const std::string& text)
{
    // An upper bound, starting at 1. For "<a>x</a>" the first ">" is followed by text and the last
    // by nothing, which gives 2 where the tree has one text node. A ">" inside a comment or
    // attribute value can only raise the count.
    std::size_t nodes = 1;
    for (std::size_t at = text.find('>'); at != std::string::npos; at = text.find('>', at + 1))
    {
        std::size_t next = at + 1;
        while (next < text.size() && IsSpace(text[next]))
            ++next;
        if (next < text.size() && text[next] != '<')
            ++nodes;
    }
    for (std::size_t at = text.find("<![CDATA["); at != std::string::npos;
         at = text.find("<![CDATA[", at + 1))
        ++nodes;
    return nodes;
}

struct VDepthWalker : pugi::xml_tree_walker
{
    bool for_each(pugi::xml_node& node) override
    {
        // The root element has depth 0, so nodes at depths 0 to 63 pass and the first at 64 is
        // kept and ends the walk. Text nodes count like elements.
        if (depth() < kMaxDepth)
            return true;
        mTooDeep = node;
        return false;
    }

    pugi::xml_node mTooDeep;
};

} // namespace

VOdxElement::VOdxElement(const VOdxDocument& document, pugi::xml_node node)
    : mpDocument(&document), mNode(node)
{
}

std::string VOdxElement::Tag() const
{
    return mNode.name();
}

bool VOdxElement::HasTagOf(std::initializer_list<const char*> tags) const
{
    const char* const pName = mNode.name();
    // The first letter tells most tags apart without a call.
    return std::any_of(tags.begin(), tags.end(),
                       [pName](const char* pTag)
                       { return pName[0] == pTag[0] && std::strcmp(pName, pTag) == 0; });
}

VOdxElement VOdxElement::Child(const char* tag) const
{
    const std::optional<VOdxElement> child = OptionalChild(tag);
    if (!child)
        Fail("missing <" + std::string(tag) + ">; expected it in <" + Excerpt(Tag()) + ">");
    return *child;
}

std::optional<VOdxElement> VOdxElement::OptionalChild(const char* tag) const
{
    // The first child of that tag, if there are several; Items() therefore reads only the first
    // list of its name.
    const pugi::xml_node child = mNode.child(tag);
    if (!child)
        return std::nullopt;
    return VOdxElement(*mpDocument, child);
}

std::vector<VOdxElement> VOdxElement::Children(const char* tag) const
{
    std::vector<VOdxElement> children;
    for (const pugi::xml_node child : mNode.children(tag))
        children.emplace_back(*mpDocument, child);
    return children;
}

std::vector<VOdxElement> VOdxElement::Items(const char* list, const char* item) const
{
    const std::optional<VOdxElement> listElement = OptionalChild(list);
    return listElement ? listElement->Children(item) : std::vector<VOdxElement>();
}

std::optional<VOdxElement> VOdxElement::FirstElement() const
{
    // Text between tags is a child node as well, so the type must be tested.
    for (const pugi::xml_node child : mNode.children())
        if (child.type() == pugi::node_element)
            return VOdxElement(*mpDocument, child);
    return std::nullopt;
}

std::vector<VOdxElement> VOdxElement::Elements() const
{
    std::vector<VOdxElement> elements;
    for (const pugi::xml_node child : mNode.children())
        if (child.type() == pugi::node_element)
            elements.emplace_back(*mpDocument, child);
    return elements;
}

std::vector<VOdxElement> VOdxElement::DescendantsWith(const char* attribute) const
{
    // The traversal visits what lies below the node, not the node itself. The walker collects bare
    // nodes, which are joined with their document afterwards.
    VAttributeWalker walker(attribute);
    pugi::xml_node start = mNode; // traverse() is not const
    start.traverse(walker);
    std::vector<VOdxElement> found;
    for (const pugi::xml_node node : walker.mFound)
        found.emplace_back(*mpDocument, node);
    return found;
}

std::string VOdxElement::Printed(std::string text, const char* pWhat) const
{
    std::string problem;
    // The text is checked as a whole and passed on unchanged; the refusal quotes it through
    // Quoted().
    if (FindUnprintable(text, ETextUse::eValue, problem) != std::string::npos)
        Fail((pWhat ? std::string(pWhat) : "<" + Excerpt(Tag()) + ">") + " " + Quoted(text) +
             " holds " + problem);
    return text;
}

std::optional<VOdxElement> VOdxElement::Parent() const
{
    // The root's parent is the document node, which is no element; this is what ends a walk up the
    // tree such as that of LayerOf.
    const pugi::xml_node parent = mNode.parent();
    if (parent.type() != pugi::node_element)
        return std::nullopt;
    return VOdxElement(*mpDocument, parent);
}

std::string VOdxElement::Text() const
{
    // child_value() gives the first text or CDATA child alone, and an empty string if there is
    // none.
    return Printed(Trimmed(mNode.child_value()), nullptr);
}

std::string VOdxElement::ShortName() const
{
    const VOdxElement shortName = Child("SHORT-NAME");
    const std::string name = shortName.Text();
    if (name.empty())
        shortName.Fail("empty <SHORT-NAME>; expected a name");
    // Every resource of a node is named after it; ODX bounds the name, and so does the reader.
    const std::size_t length = static_cast<std::size_t>(
        std::count_if(name.begin(), name.end(), [](char byte) { return (byte & 0xC0) != 0x80; }));
    // Continuation bytes of UTF-8 (10xxxxxx) were left out of the count, so a letter of the two
    // bytes C3 A4 counts as one character.
    if (length > OdxLimits::kMaxNameLength)
        shortName.Fail("<SHORT-NAME> of " + std::to_string(length) +
                       " characters; expected at most " +
                       std::to_string(OdxLimits::kMaxNameLength));
    return name;
}

std::string VOdxElement::Attribute(const char* name) const
{
    const pugi::xml_attribute attribute = mNode.attribute(name);
    std::string value = Trimmed(attribute.value());
    // An attribute that is missing, empty or blank is refused alike, so callers can rely on a
    // value that is not empty.
    if (!attribute || value.empty())
        Fail("<" + Excerpt(Tag()) + "> without " + name + "; expected a " + name + " attribute");
    return Printed(std::move(value), name);
}

std::string VOdxElement::OptionalAttribute(const char* name) const
{
    // An absent attribute reads as an empty string, so callers cannot tell it from one that is
    // present but blank.
    return Printed(Trimmed(mNode.attribute(name).value()), name);
}

std::string VOdxElement::Describe() const
{
    // Read directly rather than by ShortName() or Text(), which may throw: a message about one
    // problem would otherwise be replaced by an error about the name.
    const std::string name = Trimmed(mNode.child("SHORT-NAME").child_value());
    return "<" + Excerpt(mNode.name()) + ">" + (name.empty() ? "" : " " + Excerpt(name));
}

VOdxError VOdxElement::Problem(const std::string& problem) const
{
    // offset_debug() counts in the parsed copy, not in the text as read, hence LineOfParsed rather
    // than LineOf.
    return VOdxError{mpDocument->Name(),
                     "line " + std::to_string(mpDocument->LineOfParsed(mNode.offset_debug())),
                     problem};
}

void VOdxElement::Fail(const std::string& problem) const
{
    throw Problem(problem);
}

VOdxDocument::VOdxDocument(VOdxSource source, const char* rootTag, VReadBudget& budget)
    : mSource(std::move(source))
{
    // Must come before the copy and the tree are made, since it is what keeps an oversized
    // document from being built.
    Check(budget);
    mJoined.emplace(mSource.mText);
    std::string& parsed = mJoined->Text();
    // The parser writes into this buffer and the nodes point into it, so mJoined must outlive the
    // tree; it is declared before mDocument and so destroyed after it. mSource.mText stays as
    // read, for counting lines.
    const pugi::xml_parse_result result = mDocument.load_buffer_inplace(
        parsed.data(), parsed.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        throw VOdxError{mSource.mName,
                        PlaceOf(static_cast<std::ptrdiff_t>(
                            mJoined->DocumentOffset(static_cast<std::size_t>(result.offset)))),
                        std::string("malformed XML: ") + result.description() +
                            "; expected well-formed XML"};
    VDepthWalker depth;
    mDocument.traverse(depth);
    // Null unless the walk was stopped, and then the first node found too deep.
    if (depth.mTooDeep)
        VOdxElement(*this, depth.mTooDeep)
            .Fail("elements nested deeper than " + std::to_string(kMaxDepth) +
                  "; expected ODX, which nests far less");
    const VOdxElement root = Root();
    if (root.Tag() != rootTag)
        root.Fail("root element <" + Excerpt(root.Tag()) + ">; expected <" + rootTag + ">");
}

// The text is checked before it is parsed, since the parser lets much pass and the tree it would
// build may be far larger than the text.
void VOdxDocument::Check(VReadBudget& budget) const
{
    VXmlMarkup markup;
    try
    {
        markup = CheckXmlText(mSource.mText);
    }
    catch (const VXmlFault& fault)
    {
        throw VOdxError{mSource.mName, PlaceOf(static_cast<std::ptrdiff_t>(fault.mOffset)),
                        fault.mProblem};
    }
    // The text is held twice, as read and as the parser's copy.
    const std::size_t nodes = markup.mElements + TextNodesAtMost(mSource.mText);
    // A text of 1000 bytes costs 2000 for its two copies, plus a fixed amount for each node and
    // each attribute, so many tiny elements can cost far more than their bytes.
    const std::size_t cost = 2 * mSource.mText.size() + nodes * OdxLimits::kNodeCost +
                             markup.mAttributes * OdxLimits::kAttributeCost;
    if (!budget.Take(cost))
        throw VOdxError{mSource.mName, "",
                        budget.Exhausted("tree of " + std::to_string(markup.mElements) +
                                         " elements and " + std::to_string(markup.mAttributes) +
                                         " attributes of this file")};
}

VOdxElement VOdxDocument::Root() const
{
    return VOdxElement(*this, mDocument.document_element());
}

unsigned VOdxDocument::LineOf(std::ptrdiff_t offset) const
{
    const auto begin = mSource.mText.begin();
    return 1u + static_cast<unsigned>(std::count(begin, begin + Clamped(offset), '\n'));
}

unsigned VOdxDocument::LineOfParsed(std::ptrdiff_t offset) const
{
    // pugixml gives -1 where it has no offset; cast to an unsigned type that would become a huge
    // value, so it is raised to 0 first.
    return LineOf(static_cast<std::ptrdiff_t>(
        mJoined->DocumentOffset(static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)))));
}

std::string VOdxDocument::PlaceOf(std::ptrdiff_t offset) const
{
    const std::ptrdiff_t end = Clamped(offset);
    const std::size_t newline =
        end == 0 ? std::string::npos : mSource.mText.rfind('\n', static_cast<std::size_t>(end - 1));
    const std::ptrdiff_t lineStart =
        newline == std::string::npos ? 0 : static_cast<std::ptrdiff_t>(newline) + 1;
    return "line " + std::to_string(LineOf(offset)) + ", column " +
           std::to_string(end - lineStart + 1);
}

std::ptrdiff_t VOdxDocument::Clamped(std::ptrdiff_t offset) const
{
    // The size itself is allowed, for a fault at the very end of the text; beyond it the iterator
    // in LineOf would leave the string.
    return std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(mSource.mText.size()));
}
