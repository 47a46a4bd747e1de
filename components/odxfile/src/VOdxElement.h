#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "JoinedText.h"
#include "OdxError.h"
#include "OdxSource.h"
#include "VReadBudget.h"

class VOdxDocument;

// One element of an ODX file together with its file, so that every problem with it names the
// file and the line. The document must outlive it. Lookups that find the element not as asked
// throw VOdxError.
class VOdxElement
{
public:
    VOdxElement(const VOdxDocument& document, pugi::xml_node node);

    std::string Tag() const;
    // Whether the tag is one of these, compared where it is: lookups up the tree ask at each step.
    bool HasTagOf(std::initializer_list<const char*> tags) const;
    // The child element of that tag, which must be there.
    VOdxElement Child(const char* tag) const;
    std::optional<VOdxElement> OptionalChild(const char* tag) const;
    // The child elements of that tag, in file order.
    std::vector<VOdxElement> Children(const char* tag) const;
    // The items of a list child, such as ("COMPARAM-REFS", "COMPARAM-REF"); none without the list.
    std::vector<VOdxElement> Items(const char* list, const char* item) const;
    // The first child element, whatever its tag.
    std::optional<VOdxElement> FirstElement() const;
    // Every child element, whatever its tag.
    std::vector<VOdxElement> Elements() const;
    // Every element below this one that has the attribute, in file order.
    std::vector<VOdxElement> DescendantsWith(const char* attribute) const;

    // The element's text without surrounding white space, which must be printable (no control
    // character, no line break), as every text taken from the files must.
    std::string Text() const;
    // The text of SHORT-NAME, which must be there, not be empty and not be longer than ODX allows.
    std::string ShortName() const;
    std::string Attribute(const char* name) const;
    std::string OptionalAttribute(const char* name) const;

    // The element this one is in; none for the root.
    std::optional<VOdxElement> Parent() const;

    bool operator==(const VOdxElement& other) const { return mNode == other.mNode; }
    // The same for the same element as long as the document lives, for indexes.
    std::size_t Identity() const { return mNode.hash_value(); }
    const VOdxDocument& Document() const { return *mpDocument; }
    // "<BASE-VARIANT> EngineControl", for messages, printable whatever the file holds.
    std::string Describe() const;
    // The problem placed at this element: its file and line.
    VOdxError Problem(const std::string& problem) const;
    [[noreturn]] void Fail(const std::string& problem) const;

private:
    // The text, refused unless printable; what it is is named in the refusal, the element's tag
    // if null.
    std::string Printed(std::string text, const char* pWhat) const;

    const VOdxDocument* mpDocument;
    pugi::xml_node mNode;
};

// One parsed ODX file (or the catalogue of a PDX archive) with its root element checked.
class VOdxDocument
{
public:
    // Malformed XML is refused with its line and column, and so is a document whose text and tree
    // would take more than is left of the reading's budget.
    VOdxDocument(VOdxSource source, const char* rootTag, VReadBudget& budget);
    VOdxDocument(const VOdxDocument&) = delete;
    VOdxDocument& operator=(const VOdxDocument&) = delete;

    VOdxElement Root() const;
    const std::string& Name() const { return mSource.mName; }
    // The line of an offset in the document's text.
    unsigned LineOf(std::ptrdiff_t offset) const;
    // The line of an offset in the text that the tree is parsed from.
    unsigned LineOfParsed(std::ptrdiff_t offset) const;
    // "line 3, column 8"
    std::string PlaceOf(std::ptrdiff_t offset) const;

private:
    void Check(VReadBudget& budget) const;
    std::ptrdiff_t Clamped(std::ptrdiff_t offset) const;

    VOdxSource mSource;
    std::optional<VJoinedText> mJoined; // what the tree is parsed from, in place
    pugi::xml_document mDocument;
};
