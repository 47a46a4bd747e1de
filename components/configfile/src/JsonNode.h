#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DocumentError.h"

// What a value must be. A key is a string that is not empty.
enum class EJsonKind
{
    eString,
    eKey,
    eArray,
    eObject
};

// One value of a configuration document together with its place in it, so that every problem
// with the value names where it stands. The document must outlive it. Every operation that finds
// the value or a field of it not as asked throws VDocumentError.
class VJsonNode
{
public:
    // The document, which must be an object.
    static VJsonNode Root(const VJson& document);

    // Every field of the object must be one of the names.
    void AllowOnly(std::initializer_list<const char*> names) const;
    // The field, which must be there and be of the kind.
    VJsonNode Field(const char* name, EJsonKind kind) const;
    // The field if it is there, which must then be of the kind.
    std::optional<VJsonNode> OptionalField(const char* name, EJsonKind kind) const;
    // The text of a string field, or the empty text when the field is not there.
    std::string OptionalText(const char* name) const;
    // The elements of an array field, each of the kind; none when the field is not there.
    std::vector<VJsonNode> OptionalElements(const char* name, EJsonKind elementKind) const;
    // The fields of the object in file order, each of the kind.
    std::vector<std::pair<std::string, VJsonNode>> Members(EJsonKind kind) const;

    // The text of a string.
    const std::string& Text() const;
    [[noreturn]] void Fail(const std::string& problem) const;

private:
    VJsonNode(const VJson& value, VJsonPath path);

    static VJsonNode Checked(const VJson& value, VJsonPath path, EJsonKind kind);
    [[noreturn]] static void FailAt(const VJsonPath& path, const std::string& problem);

    const VJson* mpValue;
    VJsonPath mPath;
};
