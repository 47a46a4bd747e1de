#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Topology/VSubnetComParamConfigColl.h"

/// JSON text written as it is made, without a document: laid out as the JSON library lays out a
/// document with an indent of two (an empty object "{}", an empty array "[]"), so that what was
/// printed from a document reads the same. Text that is not valid UTF-8 is written with U+FFFD in
/// place of each ill-formed sequence. The text is handed to the stream in pieces; the last piece
/// when the writer goes.
class VJsonWriter
{
public:
    /// Writes to out, which must outlive the writer.
    explicit VJsonWriter(std::ostream& out);
    ~VJsonWriter();
    VJsonWriter(const VJsonWriter&) = delete;
    VJsonWriter& operator=(const VJsonWriter&) = delete;

    /// Opens an object, as the next value.
    void BeginObject();
    /// Closes the innermost object.
    void EndObject();
    /// Opens an array, as the next value.
    void BeginArray();
    /// Closes the innermost array.
    void EndArray();
    /// The next field of the object being written; its value comes next.
    void Key(std::string_view name);
    /// A string value, escaped as JSON needs.
    void String(std::string_view text);
    /// true or false.
    void Bool(bool bValue);
    /// A number value.
    void Number(unsigned long long value);
    /// A number already written as JSON writes it ("-12", "0.5"), taken as it is.
    void NumberText(std::string_view number);

    /// A field with a string value.
    void Field(std::string_view name, std::string_view text);

private:
    void Open(char bracket);
    void Close(char bracket);
    void BeginValue();
    void BeginEntry();
    void Indent();
    void Quote(std::string_view text);
    void FlushIfLarge();

    std::ostream& mOut;
    std::string mPending;
    // For each open container: whether nothing is in it yet.
    std::vector<bool> mEmpty;
    bool mbAfterKey = false;
};

/// Whether the text is well-formed UTF-8, as the writer leaves it.
bool IsValidUtf8(std::string_view text);

/// Parameters as an object of their names: a name given more than once is written once, at the
/// place of its first and with the value of its last, as a document would hold them.
void WriteComParams(VJsonWriter& writer, const std::vector<VComParam>& comParams);
