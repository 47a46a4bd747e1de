/*
 * Renders a decoded response as JSON through a VJsonWriter or as an indented tree of text. Each
 * form has a function that calls itself for the children of structures and arrays, so nesting of
 * any depth follows the data. The JSON keeps units apart from the values, while the tree puts each
 * unit behind its value.
 */
#include "DecodedFormat.h"

namespace
{

void WriteValue(VJsonWriter& writer, const VOdxValue& value)
{
    switch (value.mKind)
    {
    case EOdxValueKind::eUnsigned:
    case EOdxValueKind::eSigned:
    case EOdxValueKind::eFloat:
        // The number goes to the writer as the text it already has, so no conversion here can
        // round it or change its digits.
        writer.NumberText(value.mText);
        return;
    case EOdxValueKind::eText:
    case EOdxValueKind::eBytes:
        writer.String(value.mText);
        return;
    case EOdxValueKind::eStructure:
        writer.BeginObject();
        for (const VOdxValue& child : value.mChildren)
        {
            // A structure's children are keyed by name, whereas the items of an array below are
            // told apart by position alone and their names are not written.
            writer.Key(child.mName);
            WriteValue(writer, child);
        }
        writer.EndObject();
        return;
    case EOdxValueKind::eArray:
        writer.BeginArray();
        for (const VOdxValue& item : value.mChildren)
            WriteValue(writer, item);
        writer.EndArray();
        return;
    }
}

void PrintValue(std::ostream& out, const VOdxValue& value, const std::string& indent)
{
    out << indent << value.mName;
    if (value.mKind == EOdxValueKind::eStructure || value.mKind == EOdxValueKind::eArray)
    {
        // An array named Codes with three children prints "Codes (3 items)"; a structure prints
        // its name alone. The children follow two spaces deeper.
        out << (value.mKind == EOdxValueKind::eArray
                    ? " (" + std::to_string(value.mChildren.size()) + " items)"
                    : "")
            << '\n';
        for (const VOdxValue& child : value.mChildren)
            PrintValue(out, child, indent + "  ");
        return;
    }
    // Quotes mark text, so the text "12" differs from the number 12. Bytes are printed without
    // quotes here, though the JSON form writes them as a string.
    const bool bText = value.mKind == EOdxValueKind::eText;
    out << " = " << (bText ? "\"" : "") << value.mText << (bText ? "\"" : "")
        << (value.mUnit.empty() ? "" : " " + value.mUnit) << '\n';
}

} // namespace

void WriteDecodedFields(VJsonWriter& writer, const VOdxDecoded& decoded)
{
    writer.Field("response", decoded.mResponse);
    writer.Key("positive");
    writer.Bool(decoded.mbPositive);
    if (!decoded.mNrcName.empty())
        writer.Field("nrcName", decoded.mNrcName);
    writer.Key("params");
    writer.BeginObject();
    for (const VOdxValue& value : decoded.mValues)
    {
        writer.Key(value.mName);
        WriteValue(writer, value);
    }
    writer.EndObject();
    // Units are keyed by the same names as in "params", which leaves the values there plain. Only
    // top-level values are visited, and one without a unit gets no entry.
    writer.Key("units");
    writer.BeginObject();
    for (const VOdxValue& value : decoded.mValues)
        if (!value.mUnit.empty())
            writer.Field(value.mName, value.mUnit);
    writer.EndObject();
    if (!decoded.mTrailing.empty())
        writer.Field("trailing", decoded.mTrailing);
}

void PrintDecodedJson(std::ostream& out, const VOdxDecoded& decoded)
{
    {
        // The inner block ends the writer's life before the newline goes to the same stream.
        VJsonWriter writer(out);
        writer.BeginObject();
        WriteDecodedFields(writer, decoded);
        writer.EndObject();
    }
    out << '\n';
}

void PrintDecodedTree(std::ostream& out, const std::string& heading, const VOdxDecoded& decoded)
{
    out << heading << decoded.mResponse << (decoded.mbPositive ? " (positive)" : " (negative)")
        << '\n';
    for (const VOdxValue& value : decoded.mValues)
        PrintValue(out, value, "  ");
    if (!decoded.mTrailing.empty())
        out << "  trailing bytes: " << decoded.mTrailing << '\n';
}
