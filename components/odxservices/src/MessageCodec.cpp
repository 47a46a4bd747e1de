/*
 * Encodes a request from named texts into bytes, and decodes a response's bytes into a tree of
 * named values. Both directions walk a parameter list with a VCursor, branch on the parameter's
 * kind and come back to the same list walk for nested structures. A handler gets an absolute start
 * byte and returns the number of bytes taken, from which the cursor places the next parameter.
 * Table keys note their chosen row in a VRows that lives as long as one list walk, so a key must
 * precede the table struct that uses it. KnownRequestBytes predicts the request bytes against
 * which DecodeMessage can check echoes.
 */
#include "MessageCodec.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "CodedValue.h"
#include "CodingError.h"
#include "CompuMethod.h"
#include "HexText.h"
#include "NumberText.h"

namespace
{

// Where parameters go: one without a BYTE-POSITION follows the one before it. Positions count
// from the origin: the message's start or the structure's.
class VCursor
{
public:
    // The end starts at the origin, so an empty list yields a length of 0.
    explicit VCursor(std::size_t origin = 0) : mOrigin(origin), mNext(origin), mEnd(origin) {}

    std::size_t Start(const VParam& param) const
    {
        // With origin 3, a BYTE-POSITION of 2 means byte 5 of the message.
        return param.mBytePosition ? mOrigin + *param.mBytePosition : mNext;
    }

    // An explicit position may lie before bytes already taken, so the next start can move back
    // while the end keeps the farthest point. After 4 bytes at 0 and then 1 byte at 1, the next
    // start is 2 and the end still 4.
    void Took(std::size_t start, std::size_t length)
    {
        mNext = start + length;
        mEnd = std::max(mEnd, mNext);
    }

    // An absolute position; whoever needs a length subtracts the start.
    std::size_t End() const { return mEnd; }

private:
    std::size_t mOrigin;
    std::size_t mNext;
    std::size_t mEnd;
};

// Keeps the byte of the error and puts the parameter's name in front. Nested lists do this at each
// level, so the text reads as a path from the outer parameter to the inner one.
[[noreturn]] void FailParam(const VParam& param, const VCodingError& error)
{
    FailCoding("parameter " + param.mName + ": " + error.mReason, error.mByte);
}

// A table struct is recognised by its kind, because its content hangs on the chosen row and not on
// the parameter itself.
bool IsComplex(const VParam& param)
{
    return param.mpStructure || param.mpField || param.mpMux ||
           param.mKind == EParamKind::eTableStruct;
}

// A given value wins over the default, even if it is empty.
std::string ValueText(const VParam& param, const std::map<std::string, std::string>& values)
{
    const auto given = values.find(param.mName);
    if (given != values.end())
        return given->second;
    if (param.mPhysicalText)
        return *param.mPhysicalText;
    FailCoding("no value given and no PHYSICAL-DEFAULT-VALUE; expected " + param.mName + "=VALUE");
}

// The coded value of the physical one, within the DOP's constraints.
VOdxAny ConstrainedInternal(const VDop& dop, const VOdxAny& physical)
{
    // The physical limits are checked before the conversion and the internal ones after it, both
    // before a byte is written.
    CheckConstraint(dop.mPhysicalConstraint, physical, "PHYS-CONSTR");
    const VOdxAny internal = InternalOf(dop, physical);
    CheckConstraint(dop.mInternalConstraint, internal, "INTERNAL-CONSTR");
    return internal;
}

// A trouble code by the short name of its DTC, or as a number.
VOdxAny DtcInternal(const VParam& param, const std::string& text)
{
    // Names are tried first, so a short name that looks like a number still means its DTC. The
    // code found goes through the same conversion and constraints as a typed number.
    for (const VDtc& dtc : *param.mpDtcs)
        if (dtc.mName == text)
            return ConstrainedInternal(
                *param.mpDop, ParsePhysical(*param.mpDop, std::to_string(dtc.mTroubleCode)));
    return ConstrainedInternal(*param.mpDop, ParsePhysical(*param.mpDop, text));
}

using VValues = std::map<std::string, std::string>;
// The rows that the TABLE-KEYs of one list of parameters chose, by the keys' names.
using VRows = std::map<std::string, const VTableRow*>;

// Declared ahead because structures, fields and muxes lead back to it.
std::size_t EncodeParams(const std::vector<VParam>& params, const VValues& values, VBytes& iopBytes,
                         std::size_t origin);

// The values of a structure's parameters from a JSON object of them.
VValues StructureValues(const std::string& text)
{
    // With exceptions turned off, malformed JSON yields a discarded value, which is no object and
    // so fails the same check as a wrong type.
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object())
        FailCoding("\"" + text +
                   "\" is of the wrong type: expected a JSON object of the "
                   "structure's parameters");
    VValues values;
    for (const auto& [name, value] : object.items())
    {
        // Leaves out null, true and false, which have no text form that a parameter would take.
        if (!value.is_string() && !value.is_number() && !value.is_object() && !value.is_array())
            FailCoding("the value of " + name +
                       " is of the wrong type: expected a number, a text, an object or an array");
        // Strings lose their quotes, while other values stay JSON: {"a": 5, "b": {"c": 1}} gives
        // "5" for a and {"c":1} for b, which the nested encoder parses again.
        values.emplace(name, value.is_string() ? value.get<std::string>() : value.dump());
    }
    return values;
}

std::size_t EncodeStructure(const VStructure& structure, const std::string& text, VBytes& iopBytes,
                            std::size_t start)
{
    // EncodeParams returns an absolute end, hence the subtraction.
    std::size_t length =
        EncodeParams(structure.mParams, StructureValues(text), iopBytes, start) - start;
    // BYTE-SIZE is a minimum here: parameters that take 5 bytes of 8 are padded with zeros to 8,
    // and longer ones keep their own length.
    if (structure.mByteSize && *structure.mByteSize > length)
    {
        length = *structure.mByteSize;
        // The max keeps the buffer from shrinking when bytes beyond this structure have already
        // been written.
        iopBytes.resize(std::max(iopBytes.size(), start + length), 0);
    }
    return length;
}

std::size_t EncodeField(const VField& field, const std::string& text, VBytes& iopBytes,
                        std::size_t start)
{
    const nlohmann::json items = nlohmann::json::parse(text, nullptr, false);
    if (!items.is_array())
        FailCoding("\"" + text + "\" is of the wrong type: expected a JSON array of the items of " +
                   field.mName);
    // Checked before anything is written; without a maximum only the lower bound applies.
    if (items.size() < field.mMinItems || (field.mMaxItems && items.size() > *field.mMaxItems))
        FailCoding(std::to_string(items.size()) + " items; " + field.mName + " takes " +
                   std::to_string(field.mMinItems) + " to " +
                   (field.mMaxItems ? std::to_string(*field.mMaxItems) : "any number"));
    // Two positions are tracked: end is where the count stops, at is where the next item starts.
    std::size_t end = start;
    std::size_t at = start;
    if (field.mKind == EFieldKind::eDynamicLength)
    {
        const std::size_t countByte = start + field.mCountByte;
        // The variant must hold the alternative that matches the count's base type: signed for
        // A_INT32, unsigned otherwise.
        const VOdxAny count = field.mpCountDop->mCoded.mBase == EBaseType::eInt32
                                  ? VOdxAny{static_cast<std::int64_t>(items.size())}
                                  : VOdxAny{static_cast<std::uint64_t>(items.size())};
        end = countByte +
              WriteCoded(field.mpCountDop->mCoded, count, iopBytes, countByte, field.mCountBit);
        // Items start at the offset from the field's start, not right behind the count, so there
        // may be a gap between the two.
        at = start + field.mOffset;
    }
    for (const nlohmann::json& item : items)
    {
        const std::size_t length = EncodeStructure(*field.mpItem, item.dump(), iopBytes, at);
        if (field.mKind == EFieldKind::eStatic && length > field.mItemByteSize)
            FailCoding("an item of " + field.mName + " takes more than ITEM-BYTE-SIZE");
        // Static items advance by the fixed size whatever they used: with ITEM-BYTE-SIZE 4, a
        // 3-byte item is followed by one byte of filler.
        at += field.mKind == EFieldKind::eStatic ? field.mItemByteSize : length;
    }
    // Adds the filler after the last static item, to which no later write would extend the buffer.
    iopBytes.resize(std::max(iopBytes.size(), at), 0);
    // The count may lie behind the items, so the larger end decides. With a 1-byte count at 0,
    // offset 1 and two 3-byte items, at is 7 and end is 1, which makes 7 bytes.
    return std::max(at, end) - start;
}

// A MUX's value: {"case": {its structure's values}}, the key the case's LOWER-LIMIT.
std::size_t EncodeMux(const VMux& mux, const std::string& text, VBytes& iopBytes, std::size_t start)
{
    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_object() || value.size() != 1)
        FailCoding("\"" + text + "\" is of the wrong type: expected a JSON object of one case of " +
                   mux.mName);
    const std::string name = value.begin().key();
    // Only the listed cases are searched. The default case is left out, as it has no key value of
    // its own to write.
    const auto found =
        std::find_if(mux.mCases.begin(), mux.mCases.end(),
                     [&name](const VMuxCase& muxCase) { return muxCase.mName == name; });
    if (found == mux.mCases.end())
        FailCoding("\"" + name + "\" is no case of " + mux.mName +
                   " whose key is known; expected a CASE's SHORT-NAME");
    const VCodedType& keyType = mux.mpKeyDop->mCoded;
    const VOdxAny key = keyType.mBase == EBaseType::eInt32
                            ? VOdxAny{static_cast<std::int64_t>(found->mLower)}
                            : VOdxAny{static_cast<std::uint64_t>(found->mLower)};
    // Key and case content each have a position counted from the mux's start, so either may come
    // first.
    const std::size_t keyByte = start + mux.mKeyByte;
    const std::size_t keyEnd = keyByte + WriteCoded(keyType, key, iopBytes, keyByte, mux.mKeyBit);
    std::size_t caseEnd = start + mux.mCaseByte;
    if (found->mpStructure)
        caseEnd +=
            EncodeStructure(*found->mpStructure, value.begin().value().dump(), iopBytes, caseEnd);
    // Reaches up to the case's start even if the case has no structure and wrote nothing.
    iopBytes.resize(std::max(iopBytes.size(), caseEnd), 0);
    return std::max(keyEnd, caseEnd) - start;
}

std::string RowNames(const VTable& table)
{
    std::string names;
    for (const VTableRow& row : table.mRows)
        names += (names.empty() ? "" : ", ") + row.mName;
    return names;
}

// Writes the key of the row with the given name and notes the row for a later table struct. The
// noted pointer refers into the parameter's table, which has to outlive the list walk.
std::size_t EncodeTableKey(const VParam& param, const VValues& values, VBytes& iopBytes,
                           std::size_t start, VRows& iopRows)
{
    const std::string name = ValueText(param, values);
    for (const VTableRow& row : param.mpTable->mRows)
        if (row.mName == name)
        {
            iopRows[param.mName] = &row;
            return WriteCoded(param.mCoded, row.mKey, iopBytes, start, param.mBitPosition);
        }
    FailCoding("unknown row \"" + name + "\"; expected one of " + RowNames(*param.mpTable));
}

// The rows are filled while the list is walked, and each list has its own. A key that comes later,
// or that belongs to an enclosing structure, is therefore not found.
const VTableRow& ChosenRow(const VParam& param, const VRows& rows)
{
    const auto chosen = rows.find(param.mTableKey);
    if (chosen == rows.end())
        FailCoding("its TABLE-KEY " + param.mTableKey + " comes after it or not at all");
    return *chosen->second;
}

std::size_t EncodeTableStruct(const VParam& param, const VValues& values, VBytes& iopBytes,
                              std::size_t start, const VRows& rows)
{
    const VTableRow& row = ChosenRow(param, rows);
    // Such a row adds no bytes. A value given for it is refused, so that the caller learns it
    // would not be sent.
    if (!row.mpStructure && !row.mpDop)
    {
        if (values.count(param.mName) != 0)
            FailCoding("row " + row.mName + " takes no value");
        return 0;
    }
    const std::string text = ValueText(param, values);
    if (row.mpStructure)
        return EncodeStructure(*row.mpStructure, text, iopBytes, start);
    return WriteCoded(row.mpDop->mCoded,
                      ConstrainedInternal(*row.mpDop, ParsePhysical(*row.mpDop, text)), iopBytes,
                      start, param.mBitPosition);
}

// Writes one parameter at the start byte and returns its length. Just the table key changes
// iopRows, and just the table struct reads it.
std::size_t EncodeParam(const VParam& param, const VValues& values, VBytes& iopBytes,
                        std::size_t start, VRows& iopRows)
{
    switch (param.mKind)
    {
    case EParamKind::eCodedConst:
    case EParamKind::ePhysConst:
        // Constants are stored as coded values already, so neither conversion nor constraint
        // applies; a parameter with several is written with the first.
        return WriteCoded(param.mCoded, param.mConstants.front(), iopBytes, start,
                          param.mBitPosition);
    case EParamKind::eValue:
    {
        const std::string text = ValueText(param, values);
        // A parameter with a structure, field or mux takes its value as JSON and must branch off
        // before mpDop is dereferenced.
        if (param.mpStructure)
            return EncodeStructure(*param.mpStructure, text, iopBytes, start);
        if (param.mpField)
            return EncodeField(*param.mpField, text, iopBytes, start);
        if (param.mpMux)
            return EncodeMux(*param.mpMux, text, iopBytes, start);
        const VDop& dop = *param.mpDop;
        const VOdxAny internal = param.mpDtcs ? DtcInternal(param, text)
                                              : ConstrainedInternal(dop, ParsePhysical(dop, text));
        return WriteCoded(param.mCoded, internal, iopBytes, start, param.mBitPosition);
    }
    case EParamKind::eReserved:
    {
        // Only extends the buffer with zeros, so bits that a neighbour has already written into a
        // shared byte stay as they are.
        const std::size_t length = StandardBytes(param.mCoded.mBitLength, param.mBitPosition);
        iopBytes.resize(std::max(iopBytes.size(), start + length), 0);
        return length;
    }
    case EParamKind::eTableKey:
        return EncodeTableKey(param, values, iopBytes, start, iopRows);
    case EParamKind::eTableStruct:
        return EncodeTableStruct(param, values, iopBytes, start, iopRows);
    default:
        // Kinds such as eMatchingRequest repeat bytes of a request and so make sense in a response
        // only.
        FailCoding("a request cannot hold it");
    }
}

// Decides which names a caller may give; constants and reserved bits are fixed by the data.
bool TakesValue(const VParam& param)
{
    return param.mKind == EParamKind::eValue || param.mKind == EParamKind::eTableKey ||
           param.mKind == EParamKind::eTableStruct;
}

std::size_t EncodeParams(const std::vector<VParam>& params, const VValues& values, VBytes& iopBytes,
                         std::size_t origin)
{
    // Names that match no settable parameter are refused before anything is written, so a misspelt
    // name cannot fall back silently to a default.
    for (const auto& [name, value] : values)
        if (std::none_of(params.begin(), params.end(),
                         [&name = name](const VParam& param)
                         { return param.mName == name && TakesValue(param); }))
            FailCoding("no parameter " + name + " takes a value");
    VCursor cursor(origin);
    // Lives for this one list, so a nested structure starts with no chosen rows.
    VRows rows;
    for (const VParam& param : params)
    {
        const std::size_t start = cursor.Start(param);
        try
        {
            cursor.Took(start, EncodeParam(param, values, iopBytes, start, rows));
        }
        catch (const VCodingError& error)
        {
            FailParam(param, error);
        }
    }
    return cursor.End();
}

std::string ConstantsText(const std::vector<VOdxAny>& constants)
{
    std::string text;
    for (const VOdxAny& constant : constants)
        text += (text.empty() ? "" : " or ") + NumberText(constant);
    return text;
}

// The value of a MATCHING-REQUEST-PARAM: the echoed bytes, as an integer where they fit one.
VOdxAny EchoValue(const VBytes& echo)
{
    // The first byte is the most significant: F1 90 becomes 0xF190 = 61840. Five bytes or more, or
    // none, stay a byte field.
    if (echo.empty() || echo.size() > 4)
        return echo;
    std::uint64_t value = 0;
    for (const std::uint8_t byte : echo)
        value = value << 8 | byte;
    return value;
}

// A value without children. The callers in this codec set bSingle when the physical type is
// A_FLOAT32.
VDecodedParam Leaf(const std::string& name, VOdxAny value, std::string unit = "",
                   bool bSingle = false)
{
    VDecodedParam decoded;
    decoded.mName = name;
    decoded.mValue = std::move(value);
    decoded.mUnit = std::move(unit);
    decoded.mbSingle = bSingle;
    return decoded;
}

// A node without a value of its own, to which the caller adds the children.
VDecodedParam Branch(const std::string& name, EDecodedShape shape)
{
    VDecodedParam decoded;
    decoded.mName = name;
    decoded.mShape = shape;
    return decoded;
}

// Decodes parameters from the origin; returns where the last of them ends.
std::size_t DecodeParams(const std::vector<VParam>& params, const VBytes& bytes, std::size_t origin,
                         const VRequestBytes& request, std::vector<VDecodedParam>& iopParams);

std::size_t DecodeEcho(const VParam& param, const VBytes& bytes, const VRequestBytes& request,
                       std::size_t start, std::vector<VDecodedParam>& iopParams)
{
    // Checked for the whole length first, so the loop and the copy below stay inside the message.
    if (start + param.mByteLength > bytes.size())
        FailCoding("the message ends after " + std::to_string(bytes.size()) +
                       " bytes; expected the request's bytes at byte " + std::to_string(start),
                   bytes.size());
    for (std::size_t i = 0; i < param.mByteLength; ++i)
    {
        const std::size_t asked = param.mRequestBytePosition + i;
        if (asked >= request.mBytes.size())
            FailCoding("the request has no byte " + std::to_string(asked) + " to repeat",
                       start + i);
        // Bytes of the request that are not known are accepted whatever the response holds; only
        // known ones must agree.
        if (request.mbKnown[asked] && request.mBytes[asked] != bytes[start + i])
            FailCoding("byte " + std::to_string(start + i) + " differs from the request's byte " +
                           std::to_string(asked),
                       start + i);
    }
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(start);
    iopParams.push_back(
        Leaf(param.mName,
             EchoValue(VBytes(begin, begin + static_cast<std::ptrdiff_t>(param.mByteLength)))));
    return param.mByteLength;
}

// A structure's parameters from its start, and the bytes it takes.
std::size_t DecodeStructure(const VStructure& structure, const VBytes& bytes, std::size_t start,
                            const VRequestBytes& request, VDecodedParam& iopDecoded)
{
    const std::size_t end =
        DecodeParams(structure.mParams, bytes, start, request, iopDecoded.mChildren);
    if (!structure.mByteSize)
        return end - start;
    // A fixed size must be present in full, even if the parameters end earlier.
    if (start + *structure.mByteSize > bytes.size())
        FailCoding("the message ends before the " + std::to_string(*structure.mByteSize) +
                       " bytes of STRUCTURE " + structure.mName,
                   bytes.size());
    // The same rule as in EncodeStructure: the declared size is a minimum, so both directions
    // place the next parameter alike.
    return std::max(*structure.mByteSize, end - start);
}

// Accepts either integer alternative. A negative count is refused because, cast to unsigned, it
// would become a huge one.
std::uint64_t ItemCount(const VDop& dop, const VBytes& bytes, std::size_t byte, unsigned bit)
{
    const VOdxAny count = ReadCoded(dop.mCoded, bytes, byte, bit).mValue;
    if (const auto* pUnsigned = std::get_if<std::uint64_t>(&count))
        return *pUnsigned;
    const std::int64_t value = std::get<std::int64_t>(count);
    if (value < 0)
        FailCoding("a count of " + std::to_string(value), byte);
    return static_cast<std::uint64_t>(value);
}

std::size_t DecodeField(const VField& field, const VBytes& bytes, std::size_t start,
                        const VRequestBytes& request, VDecodedParam& iopDecoded)
{
    std::size_t at = start;
    std::size_t end = start;
    // Stays 0 for the end-of-PDU kind, whose loop doesn't look at it.
    std::uint64_t count = 0;
    if (field.mKind == EFieldKind::eDynamicLength)
    {
        const std::size_t countByte = start + field.mCountByte;
        count = ItemCount(*field.mpCountDop, bytes, countByte, field.mCountBit);
        end = countByte + StandardBytes(field.mpCountDop->mCoded.mBitLength, field.mCountBit);
        at = start + field.mOffset;
    }
    else if (field.mKind == EFieldKind::eStatic)
        count = field.mMinItems;
    // The end-of-PDU kind reads on until the bytes run out, the other kinds until the count is
    // reached.
    for (std::uint64_t item = 0;
         field.mKind == EFieldKind::eEndOfPdu ? at < bytes.size() : item < count; ++item)
    {
        // At the maximum the loop stops without an error, and what follows is left to the
        // parameters after the field.
        if (field.mMaxItems && item >= *field.mMaxItems)
            break;
        VDecodedParam decoded = Branch(field.mpItem->mName, EDecodedShape::eStructure);
        std::size_t length = DecodeStructure(*field.mpItem, bytes, at, request, decoded);
        if (field.mKind == EFieldKind::eStatic)
        {
            if (length > field.mItemByteSize)
                FailCoding("an item of " + field.mName + " takes more than ITEM-BYTE-SIZE", at);
            // Steps over the filler of a shorter item, as EncodeField laid it out.
            length = field.mItemByteSize;
        }
        // An item that takes no bytes would repeat without end.
        if (length == 0)
            FailCoding("an item of " + field.mName + " takes no bytes", at);
        iopDecoded.mChildren.push_back(std::move(decoded));
        at += length;
    }
    if (iopDecoded.mChildren.size() < field.mMinItems)
        FailCoding(std::to_string(iopDecoded.mChildren.size()) + " items of " + field.mName +
                       "; expected at least " + std::to_string(field.mMinItems),
                   at);
    // The last item's parameters may end before its fixed size does, so stepping by that size can
    // pass the end of the message without a read having failed.
    if (field.mKind == EFieldKind::eStatic && at > bytes.size())
        FailCoding("the message ends inside " + field.mName, bytes.size());
    return std::max(at, end) - start;
}

std::size_t DecodeMux(const VMux& mux, const VBytes& bytes, std::size_t start,
                      const VRequestBytes& request, VDecodedParam& iopDecoded)
{
    const std::size_t keyByte = start + mux.mKeyByte;
    const VOdxAny key = ReadCoded(mux.mpKeyDop->mCoded, bytes, keyByte, mux.mKeyBit).mValue;
    // The limits are compared as doubles, which hold integers of up to 32 bits exactly.
    const double keyValue = std::holds_alternative<std::uint64_t>(key)
                                ? static_cast<double>(std::get<std::uint64_t>(key))
                                : static_cast<double>(std::get<std::int64_t>(key));
    const VMuxCase* pCase = nullptr;
    // Both limits are inclusive and the first match wins, so the order of the cases matters where
    // ranges overlap.
    for (const VMuxCase& muxCase : mux.mCases)
        if (keyValue >= muxCase.mLower && keyValue <= muxCase.mUpper)
        {
            pCase = &muxCase;
            break;
        }
    // The default is considered only after no listed case has matched.
    if (!pCase && mux.mDefault)
        pCase = &*mux.mDefault;
    if (!pCase)
        FailCoding("the switch key " + NumberText(key) + " picks no case of " + mux.mName, keyByte);
    const std::size_t keyEnd =
        keyByte + StandardBytes(mux.mpKeyDop->mCoded.mBitLength, mux.mKeyBit);
    VDecodedParam decoded = Branch(pCase->mName, EDecodedShape::eStructure);
    std::size_t caseEnd = start + mux.mCaseByte;
    if (pCase->mpStructure)
        caseEnd += DecodeStructure(*pCase->mpStructure, bytes, caseEnd, request, decoded);
    iopDecoded.mChildren.push_back(std::move(decoded));
    // The key may lie behind the case's content, so the farther end counts, as in EncodeMux.
    return std::max(keyEnd, caseEnd) - start;
}

// The code itself is reported in any case. Name, display code and text follow only if the table
// lists the code, and the last two only if they are not empty.
VDecodedParam DtcValue(const VParam& param, const VOdxAny& code)
{
    VDecodedParam decoded = Branch(param.mName, EDecodedShape::eStructure);
    decoded.mChildren.push_back(Leaf("code", code));
    const auto* pCode = std::get_if<std::uint64_t>(&code);
    for (const VDtc& dtc : *param.mpDtcs)
        if (pCode && dtc.mTroubleCode == *pCode)
        {
            decoded.mChildren.push_back(Leaf("name", dtc.mName));
            if (!dtc.mDisplayCode.empty())
                decoded.mChildren.push_back(Leaf("display", dtc.mDisplayCode));
            if (!dtc.mText.empty())
                decoded.mChildren.push_back(Leaf("text", dtc.mText));
            break;
        }
    return decoded;
}

// The result holds one child named after the row, so a reader can tell which row was chosen. A row
// without content gives an empty child and takes 0 bytes.
std::size_t DecodeTableStruct(const VParam& param, const VBytes& bytes, std::size_t start,
                              const VRequestBytes& request, const VRows& rows,
                              std::vector<VDecodedParam>& iopParams)
{
    const VTableRow& row = ChosenRow(param, rows);
    VDecodedParam decoded = Branch(param.mName, EDecodedShape::eStructure);
    std::size_t length = 0;
    if (row.mpDop)
    {
        const VCodedRead read = ReadCoded(row.mpDop->mCoded, bytes, start, param.mBitPosition);
        decoded.mChildren.push_back(Leaf(row.mName, PhysicalOf(*row.mpDop, read.mValue),
                                         row.mpDop->mUnit,
                                         row.mpDop->mPhysical == EBaseType::eFloat32));
        length = read.mLength;
    }
    else
    {
        VDecodedParam rowValue = Branch(row.mName, EDecodedShape::eStructure);
        if (row.mpStructure)
            length = DecodeStructure(*row.mpStructure, bytes, start, request, rowValue);
        decoded.mChildren.push_back(std::move(rowValue));
    }
    iopParams.push_back(std::move(decoded));
    return length;
}

std::size_t DecodeComplex(const VParam& param, const VBytes& bytes, std::size_t start,
                          const VRequestBytes& request, const VRows& rows,
                          std::vector<VDecodedParam>& iopParams)
{
    if (param.mKind == EParamKind::eTableStruct)
        return DecodeTableStruct(param, bytes, start, request, rows, iopParams);
    VDecodedParam decoded =
        Branch(param.mName, param.mpField ? EDecodedShape::eArray : EDecodedShape::eStructure);
    // The caller has checked IsComplex and table structs are gone by now, so a parameter with
    // neither structure nor field must have a mux.
    const std::size_t length =
        param.mpStructure ? DecodeStructure(*param.mpStructure, bytes, start, request, decoded)
        : param.mpField   ? DecodeField(*param.mpField, bytes, start, request, decoded)
                          : DecodeMux(*param.mpMux, bytes, start, request, decoded);
    iopParams.push_back(std::move(decoded));
    return length;
}

const VTableRow& RowOfKey(const VParam& param, const VOdxAny& key, std::size_t start)
{
    // Variants are equal only if both alternative and value match: an unsigned 5 is not a signed
    // 5. The rows' keys must therefore have the alternative that ReadCoded yields.
    for (const VTableRow& row : param.mpTable->mRows)
        if (row.mKey == key)
            return row;
    FailCoding("the key " + NumberText(key) + " is no row of TABLE " + param.mpTable->mName, start);
}

std::size_t DecodeParam(const VParam& param, const VBytes& bytes, const VRequestBytes& request,
                        std::size_t start, VRows& iopRows, std::vector<VDecodedParam>& iopParams)
{
    // Echoes, reserved bits and complex parameters branch off before ReadCoded, which handles a
    // single coded value.
    if (param.mKind == EParamKind::eMatchingRequest)
        return DecodeEcho(param, bytes, request, start, iopParams);
    if (param.mKind == EParamKind::eReserved)
    {
        const std::size_t length = StandardBytes(param.mCoded.mBitLength, param.mBitPosition);
        // Reserved bits must be present, but their content is neither checked nor reported.
        if (start + length > bytes.size())
            FailCoding("the message ends before the reserved bits at byte " + std::to_string(start),
                       bytes.size());
        return length;
    }
    if (IsComplex(param))
        return DecodeComplex(param, bytes, start, request, iopRows, iopParams);
    const VCodedRead read = ReadCoded(param.mCoded, bytes, start, param.mBitPosition);
    if (param.mKind == EParamKind::eTableKey)
    {
        const VTableRow& row = RowOfKey(param, read.mValue, start);
        iopRows[param.mName] = &row;
        // Reports the row's name instead of the raw key, the same text that EncodeTableKey takes.
        iopParams.push_back(Leaf(param.mName, row.mName));
        return read.mLength;
    }
    // What is left besides eValue holds constants, and the value read has to equal one of them.
    const bool bConstant = param.mKind != EParamKind::eValue;
    if (bConstant &&
        std::none_of(param.mConstants.begin(), param.mConstants.end(),
                     [&read](const VOdxAny& constant) { return constant == read.mValue; }))
        FailCoding("is " + NumberText(read.mValue) + "; expected " +
                       ConstantsText(param.mConstants),
                   start);
    // Without a DOP there is no conversion, so the coded value is reported as it was read.
    if (!param.mpDop)
    {
        iopParams.push_back(Leaf(param.mName, read.mValue));
        return read.mLength;
    }
    const VDop& dop = *param.mpDop;
    try
    {
        const VOdxAny physical = PhysicalOf(dop, read.mValue);
        iopParams.push_back(param.mpDtcs ? DtcValue(param, physical)
                                         : Leaf(param.mName, physical, dop.mUnit,
                                                dop.mPhysical == EBaseType::eFloat32));
    }
    catch (const VCodingError& error)
    {
        // A conversion knows nothing of positions, so the error is raised again with the byte
        // where this value starts.
        FailCoding(error.mReason, start);
    }
    return read.mLength;
}

std::size_t DecodeParams(const std::vector<VParam>& params, const VBytes& bytes, std::size_t origin,
                         const VRequestBytes& request, std::vector<VDecodedParam>& iopParams)
{
    VCursor cursor(origin);
    VRows rows;
    for (const VParam& param : params)
    {
        const std::size_t start = cursor.Start(param);
        try
        {
            // The length read decides where the next parameter starts, so parameters have to be
            // decoded in the list's order.
            cursor.Took(start, DecodeParam(param, bytes, request, start, rows, iopParams));
        }
        catch (const VCodingError& error)
        {
            FailParam(param, error);
        }
    }
    return cursor.End();
}

} // namespace

VBytes EncodeMessage(const VMessage& request, const std::map<std::string, std::string>& values)
{
    VBytes bytes;
    EncodeParams(request.mParams, values, bytes, 0);
    return bytes;
}

// Works out from the description alone which request bytes are certain, without the values that
// were sent. A 1-byte constant 0x22 followed by a 16-bit value gives 22 00 00, of which only the
// first byte is known.
VRequestBytes KnownRequestBytes(const VMessage& request)
{
    VRequestBytes known;
    VCursor cursor;
    for (const VParam& param : request.mParams)
    {
        const std::size_t start = cursor.Start(param);
        const bool bConstant =
            param.mKind == EParamKind::eCodedConst || param.mKind == EParamKind::ePhysConst;
        // Past a value whose length is not known, nothing of the request is.
        if (IsComplex(param) || (!bConstant && param.mCoded.IsVariableLength()))
            break;
        // A scratch buffer: the constant is encoded at byte 0 and copied to its place below if it
        // fills whole bytes.
        VBytes bytes;
        const std::size_t length =
            bConstant
                ? WriteCoded(param.mCoded, param.mConstants.front(), bytes, 0, param.mBitPosition)
                : StandardBytes(param.mCoded.mBitLength, param.mBitPosition);
        known.mBytes.resize(std::max(known.mBytes.size(), start + length), 0);
        // Both vectors keep the same size, because DecodeEcho checks an index against mBytes and
        // then uses it on mbKnown too.
        known.mbKnown.resize(known.mBytes.size(), false);
        // A constant that shares its bytes with other bits leaves them unknown.
        const bool bWhole =
            param.mBitPosition == 0 && param.mCoded.mBitLength % 8 == 0 && !param.mCoded.mBitMask;
        for (std::size_t i = 0; bConstant && bWhole && i < length; ++i)
        {
            known.mBytes[start + i] = bytes[i];
            known.mbKnown[start + i] = true;
        }
        cursor.Took(start, length);
    }
    return known;
}

VDecodedMessage DecodeMessage(const VMessage& response, const VBytes& bytes,
                              const VRequestBytes& request)
{
    VDecodedMessage decoded;
    // The length is the farthest byte that a parameter reached. Bytes after it are no error here;
    // a caller can compare it with the message's size.
    decoded.mLength = DecodeParams(response.mParams, bytes, 0, request, decoded.mParams);
    return decoded;
}
