/*
 * Writes indented JSON to a stream, one call for each key, value or bracket. mEmpty holds one flag
 * per open container, which gives both the indentation and whether a comma is due, while
 * mbAfterKey keeps a value on the line of its key. Output gathers in mPending and reaches the
 * stream in large pieces, the rest in the destructor, so the stream must outlive the writer. Each
 * Begin call needs its matching End call, and each Key a value after it.
 */
#include "ConfigFile/VJsonWriter.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "ControlEscape.h"
#include "Platform/Utf8Text.h"

namespace
{

constexpr std::size_t kPieceBytes = 64 * 1024;
constexpr std::size_t kIndentChunk = 64;

// The bytes that a text cannot hold as they are: controls, quote, backslash, and every byte
// beyond ASCII, whose sequence is checked.
struct VPlainBytes
{
    // Zeroing the array leaves the controls and all bytes from 0x80 up false; the loop sets only
    // ASCII from 0x20 on, without quote and backslash.
    constexpr VPlainBytes() : mbPlain()
    {
        for (int byte = 0x20; byte < 0x80; ++byte)
            mbPlain[byte] = byte != '"' && byte != '\\';
    }

    bool mbPlain[256];
};
constexpr VPlainBytes kPlainBytes;
constexpr const char* kReplacement = "\xEF\xBF\xBD";

// The escape of a character that JSON does not take as it is, or null.
const char* EscapeOf(char character)
{
    switch (character)
    {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return nullptr;
    }
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    return FindInvalidUtf8(text) == text.size();
}

VJsonWriter::VJsonWriter(std::ostream& out) : mOut(out)
{
    // The buffer is checked only when a container closes, so it can grow past one piece; the
    // second piece is room for that.
    mPending.reserve(2 * kPieceBytes);
}

VJsonWriter::~VJsonWriter()
{
    mOut.write(mPending.data(), static_cast<std::streamsize>(mPending.size()));
}

void VJsonWriter::BeginObject()
{
    Open('{');
}

void VJsonWriter::EndObject()
{
    Close('}');
}

void VJsonWriter::BeginArray()
{
    Open('[');
}

void VJsonWriter::EndArray()
{
    Close(']');
}

void VJsonWriter::Key(std::string_view name)
{
    // Looks at the innermost flag of mEmpty, so an object must be open.
    BeginEntry();
    Quote(name);
    mPending += ": ";
    mbAfterKey = true;
}

void VJsonWriter::String(std::string_view text)
{
    BeginValue();
    Quote(text);
}

void VJsonWriter::Bool(bool bValue)
{
    BeginValue();
    mPending += bValue ? "true" : "false";
}

void VJsonWriter::Number(unsigned long long value)
{
    BeginValue();
    mPending += std::to_string(value);
}

void VJsonWriter::NumberText(std::string_view number)
{
    BeginValue();
    // Copied as it is, so the caller must pass a valid JSON number.
    mPending += number;
}

void VJsonWriter::Field(std::string_view name, std::string_view text)
{
    Key(name);
    String(text);
}

void VJsonWriter::Open(char bracket)
{
    // Comma and indentation belong to the enclosing container, so they are written before the new
    // level is pushed.
    BeginValue();
    mPending += bracket;
    mEmpty.push_back(true);
}

// An empty container closes on the line it opened on.
void VJsonWriter::Close(char bracket)
{
    const bool bEmpty = mEmpty.back();
    // Popped before Indent, so that the bracket lines up with the line that opened the container:
    // closing the second level indents by 2 spaces, not 4.
    mEmpty.pop_back();
    if (!bEmpty)
    {
        mPending += '\n';
        Indent();
    }
    mPending += bracket;
    FlushIfLarge();
}

// A field's value follows its key on the same line; an array's element begins a line.
void VJsonWriter::BeginValue()
{
    if (mbAfterKey)
    {
        mbAfterKey = false;
        return;
    }
    // The outermost value has no container, so it gets neither comma nor line end.
    if (!mEmpty.empty())
        BeginEntry();
}

void VJsonWriter::BeginEntry()
{
    const bool bFirst = mEmpty.back();
    mEmpty.back() = false;
    if (!bFirst)
        mPending += ',';
    mPending += '\n';
    Indent();
}

void VJsonWriter::Indent()
{
    static const std::string spaces(kIndentChunk, ' ');
    // Two spaces per open container, in chunks: 40 levels need 80 spaces, written as 64 and 16.
    for (std::size_t left = 2 * mEmpty.size(); left > 0;)
    {
        const std::size_t count = std::min(left, kIndentChunk);
        mPending.append(spaces.data(), count);
        left -= count;
    }
}

// Runs of characters that need no escape, the most of every text, are copied whole.
void VJsonWriter::Quote(std::string_view text)
{
    mPending += '"';
    std::size_t runStart = 0;
    std::size_t index = 0;
    while (index < text.size())
    {
        const char character = text[index];
        const auto byte = static_cast<unsigned char>(character);
        if (kPlainBytes.mbPlain[byte])
        {
            ++index;
            continue;
        }
        const bool bAscii = byte < 0x80;
        // A valid multi-byte sequence stays part of the run; length 0 sends the byte on to be
        // replaced.
        const std::size_t length = bAscii ? 0 : MultiByteUtf8CharAt(text, index).mLength;
        if (length > 0)
        {
            index += length;
            continue;
        }
        // The run so far goes out before the escape. For a"b the run a is copied, then the escaped
        // quote, and the next run starts at index 2.
        mPending.append(text, runStart, index - runStart);
        if (!bAscii)
            mPending += kReplacement;
        else if (const char* pEscape = EscapeOf(character))
            mPending += pEscape;
        else
            AppendControlEscape(mPending, byte);
        // Steps over one byte only, so each byte of a broken sequence is examined on its own.
        runStart = ++index;
    }
    mPending.append(text, runStart, std::string::npos);
    mPending += '"';
}

void VJsonWriter::FlushIfLarge()
{
    if (mPending.size() < kPieceBytes)
        return;
    mOut.write(mPending.data(), static_cast<std::streamsize>(mPending.size()));
    mPending.clear();
}

void WriteComParams(VJsonWriter& writer, const std::vector<VComParam>& comParams)
{
    // A name given twice is written once, at its first position with its last value: A=1, B=2, A=3
    // becomes A=3, B=2. A null pointer marks a name already written.
    std::unordered_map<std::string_view, const VText*> lastValues;
    for (const VComParam& comParam : comParams)
        lastValues[comParam.mName] = &comParam.mValue;
    writer.BeginObject();
    for (const VComParam& comParam : comParams)
    {
        const auto found = lastValues.find(comParam.mName);
        if (found->second == nullptr)
            continue;
        writer.Field(comParam.mName, *found->second);
        found->second = nullptr;
    }
    writer.EndObject();
}
