/*
 * Reads fields and elements out of a parsed JSON document, checking the kind of each value before
 * handing it out. Nodes point into the document and carry their path, which grows by a field name
 * or an index at each step down. Checked makes each node that the lookups return, and problems end
 * in FailAt, which throws with the path as the place.
 */
#include "JsonNode.h"

#include <algorithm>

namespace
{

bool IsOfKind(const VJson& value, EJsonKind kind)
{
    switch (kind)
    {
    case EJsonKind::eString:
        return value.is_string();
    case EJsonKind::eKey:
        // The type is tested first because get_ref throws the library's own exception for a value
        // that is not a string.
        return value.is_string() && !value.get_ref<const std::string&>().empty();
    case EJsonKind::eArray:
        return value.is_array();
    case EJsonKind::eObject:
        return value.is_object();
    }
    return false;
}

std::string Expected(EJsonKind kind)
{
    switch (kind)
    {
    case EJsonKind::eString:
        return "a string";
    case EJsonKind::eKey:
        return "a non-empty string";
    case EJsonKind::eArray:
        return "an array";
    case EJsonKind::eObject:
        return "an object";
    }
    return "";
}

std::string Found(const VJson& value)
{
    // The type name alone would give "expected a non-empty string (found: string)", which hides
    // what is wrong.
    if (value.is_string() && value.get_ref<const std::string&>().empty())
        return "an empty string";
    return value.type_name();
}

std::string FieldList(std::initializer_list<const char*> names)
{
    std::string list;
    for (const char* name : names)
        list += std::string(list.empty() ? "" : ", ") + '"' + name + '"';
    return list;
}

} // namespace

VJsonNode::VJsonNode(const VJson& value, VJsonPath path) : mpValue(&value), mPath(std::move(path))
{
}

VJsonNode VJsonNode::Root(const VJson& document)
{
    return Checked(document, VJsonPath(), EJsonKind::eObject);
}

// Stops at the first unknown field in the document's order of iteration; names that are allowed
// but absent pass, since Field is what demands them.
void VJsonNode::AllowOnly(std::initializer_list<const char*> names) const
{
    for (const auto& field : mpValue->items())
    {
        const auto isAllowed = [&field](const char* name) { return field.key() == name; };
        if (std::none_of(names.begin(), names.end(), isAllowed))
            FailAt(mPath / field.key(), "unknown field; expected one of " + FieldList(names));
    }
}

VJsonNode VJsonNode::Field(const char* name, EJsonKind kind) const
{
    // A field of the wrong kind has already thrown in here, so an empty result means only that the
    // field is absent.
    const std::optional<VJsonNode> field = OptionalField(name, kind);
    if (!field)
        FailAt(mPath / name, "missing; expected " + Expected(kind));
    return *field;
}

std::optional<VJsonNode> VJsonNode::OptionalField(const char* name, EJsonKind kind) const
{
    const auto found = mpValue->find(name);
    if (found == mpValue->end())
        return std::nullopt;
    return Checked(*found, mPath / name, kind);
}

std::string VJsonNode::OptionalText(const char* name) const
{
    const std::optional<VJsonNode> field = OptionalField(name, EJsonKind::eString);
    // An absent field and a field holding "" give the same result; a caller that must tell them
    // apart needs OptionalField.
    return field ? field->Text() : std::string();
}

std::vector<VJsonNode> VJsonNode::OptionalElements(const char* name, EJsonKind elementKind) const
{
    std::vector<VJsonNode> elements;
    const std::optional<VJsonNode> array = OptionalField(name, EJsonKind::eArray);
    if (!array)
        return elements;
    // The nodes point at the elements inside the document, not into the local array node, so they
    // stay valid after this returns. The first element of the wrong kind throws, and its index
    // ends the path.
    for (std::size_t index = 0; index < array->mpValue->size(); ++index)
        elements.push_back(Checked((*array->mpValue)[index], array->mPath / index, elementKind));
    return elements;
}

std::vector<std::pair<std::string, VJsonNode>> VJsonNode::Members(EJsonKind kind) const
{
    std::vector<std::pair<std::string, VJsonNode>> members;
    for (const auto& field : mpValue->items())
        members.emplace_back(field.key(), Checked(field.value(), mPath / field.key(), kind));
    return members;
}

// The reference is into the document, so it lives as long as the document does. The node must have
// been checked as eString or eKey, or get_ref throws a library exception instead of
// VDocumentError.
const std::string& VJsonNode::Text() const
{
    return mpValue->get_ref<const std::string&>();
}

void VJsonNode::Fail(const std::string& problem) const
{
    FailAt(mPath, problem);
}

VJsonNode VJsonNode::Checked(const VJson& value, VJsonPath path, EJsonKind kind)
{
    if (!IsOfKind(value, kind))
        FailAt(path, "expected " + Expected(kind) + " (found: " + Found(value) + ")");
    // The path is moved only after the check, because a failure still needs it for the message.
    return VJsonNode(value, std::move(path));
}

void VJsonNode::FailAt(const VJsonPath& path, const std::string& problem)
{
    throw VDocumentError{PlaceOf(path), problem};
}
