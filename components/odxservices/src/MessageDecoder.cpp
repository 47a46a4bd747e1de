/*
 * Turns the bytes of a response into a tree of named values by walking the message's parameter
 * descriptions, and throws VCodingError where the bytes do not fit them. DecodeParams asks a
 * cursor for each parameter's start, has DecodeParam read it and reports the bytes taken back to
 * the cursor. Structures, field items, switch cases, table rows and environment data lead back
 * through DecodeStructure into DecodeParams with a new origin. Start positions count from the
 * beginning of the message, while the decoders of single parameters return lengths counted from
 * their start. Order matters, since length keys, table keys and trouble codes must be decoded
 * before the parameters that depend on them.
 */
#include <charconv>

#include "CodedValue.h"
#include "CompuMethod.h"
#include "HexText.h"
#include "MessageCodec.h"
#include "NumberText.h"
#include "ParamPlacement.h"

namespace
{

// What the decoding of one message carries from parameter to parameter: the request, and the
// lengths in bits that its LENGTH-KEYs gave, by the keys' identities.
struct VDecodeState
{
    // Held by reference, so the request must outlive the decoding.
    const VRequestBytes& mRequest;
    // Shared by all nesting levels of one message, so a key read in an outer list also sizes a
    // parameter inside a nested structure. A key decoded again, as in repeated field items,
    // replaces its earlier length.
    std::map<std::size_t, std::uint64_t> mLengths;
};

// Joins the accepted constants with " or " for the mismatch message; an empty list gives an empty
// text.
std::string ConstantsText(const std::vector<VOdxAny>& constants)
{
    std::string text;
    for (const VOdxAny& constant : constants)
        text += (text.empty() ? "" : " or ") + NumberText(constant);
    return text;
}

// The value of a MATCHING-REQUEST-PARAM: the echoed bytes, as an integer where they fit one.
VOdxAny EchoValue(VBytes::const_iterator begin, VBytes::const_iterator end)
{
    // An empty echo or one longer than four bytes stays a byte string, so the kind of the value in
    // the result depends on the length of the echo.
    if (begin == end || end - begin > 4)
        return VBytes(begin, end);
    // The first byte is the most significant: 0x12 0x34 becomes 0x12, then 0x12 << 8 | 0x34 =
    // 0x1234, which is 4660.
    std::uint64_t value = 0;
    for (auto byte = begin; byte != end; ++byte)
        value = value << 8 | *byte;
    return value;
}

EOdxValueKind KindOf(const VOdxAny& value)
{
    // Indexed by the variant's active alternative, so the entries must stay in the order in which
    // VOdxAny lists its types. A new alternative needs an entry here, or the lookup reads past the
    // table.
    static const EOdxValueKind kKinds[] = {EOdxValueKind::eUnsigned, EOdxValueKind::eSigned,
                                           EOdxValueKind::eFloat, EOdxValueKind::eText,
                                           EOdxValueKind::eBytes};
    return kKinds[value.index()];
}

// A value as the result gives it: a number as its text; bSingle for a 32-bit floating-point one.
VOdxValue Leaf(std::string_view name, const VOdxAny& value, std::string_view unit = {},
               bool bSingle = false)
{
    // Text is taken as it is; every other alternative goes through NumberText, where bSingle
    // matters.
    const auto* pText = std::get_if<std::string>(&value);
    return VOdxValue{std::string(name),
                     KindOf(value),
                     pText ? *pText : NumberText(value, bSingle),
                     std::string(unit),
                     {}};
}

// A node without text or unit, whose children the caller fills in.
VOdxValue Branch(std::string_view name, EOdxValueKind kind)
{
    VOdxValue value;
    value.mName = std::string(name);
    value.mKind = kind;
    return value;
}

// Decodes parameters from the origin; returns where the last of them ends.
std::size_t DecodeParams(const std::vector<VParam>& params, const VBytes& bytes, std::size_t origin,
                         VDecodeState& iopState, std::vector<VOdxValue>& iopParams);

std::size_t DecodeEcho(const VParam& param, const VBytes& bytes, VDecodeState& iopState,
                       std::size_t start, std::vector<VOdxValue>& iopParams)
{
    // Checked before the loop, which indexes the message up to start + mByteLength - 1.
    if (start + param.mByteLength > bytes.size())
        FailCoding("the message ends after " + std::to_string(bytes.size()) +
                       " bytes; expected the request's bytes at byte " + std::to_string(start),
                   bytes.size());
    for (std::size_t i = 0; i < param.mByteLength; ++i)
    {
        // The position in the request is fixed by the description and does not depend on where the
        // echo stands in the response. With mRequestBytePosition 1 and start 3, response byte 4 is
        // compared with request byte 2.
        const std::size_t asked = param.mRequestBytePosition + i;
        if (asked >= iopState.mRequest.mBytes.size())
            FailCoding("the request has no byte " + std::to_string(asked) + " to repeat",
                       start + i);
        if (iopState.mRequest.mbKnown[asked] && iopState.mRequest.mBytes[asked] != bytes[start + i])
            FailCoding("byte " + std::to_string(start + i) + " differs from the request's byte " +
                           std::to_string(asked),
                       start + i);
    }
    // The value is taken from the response, so it is complete even where the request's bytes are
    // not known.
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(start);
    iopParams.push_back(Leaf(
        param.mName, EchoValue(begin, begin + static_cast<std::ptrdiff_t>(param.mByteLength))));
    return param.mByteLength;
}

// A structure's parameters from its start, and the bytes it takes.
std::size_t DecodeStructure(const VStructure& structure, const VBytes& bytes, std::size_t start,
                            VDecodeState& iopState, VOdxValue& iopDecoded)
{
    // The parameters count their positions from the structure's start, which becomes the origin of
    // the nested list.
    const std::size_t end =
        DecodeParams(structure.mParams, bytes, start, iopState, iopDecoded.mChildren);
    // Without a fixed size the structure ends where its parameters end.
    if (!structure.mByteSize)
        return end - start;
    if (start + *structure.mByteSize > bytes.size())
        FailCoding("the message ends before the " + std::to_string(*structure.mByteSize) +
                       " bytes of STRUCTURE " + structure.mName,
                   bytes.size());
    // A fixed size is a minimum here: with a size of 8, parameters ending after 5 bytes still take
    // 8, and parameters ending after 10 take 10. The padding is not looked at, but the check above
    // requires it to be present.
    return std::max(*structure.mByteSize, end - start);
}

std::uint64_t ItemCount(const VDop& dop, const VBytes& bytes, std::size_t byte, unsigned bit)
{
    // The coded value is the count; the conversion to a physical value is not applied. The count
    // must be coded as an integer, signed or unsigned.
    const VOdxAny count = ReadCoded(dop.mCoded, bytes, byte, bit).mValue;
    if (const auto* pUnsigned = std::get_if<std::uint64_t>(&count))
        return *pUnsigned;
    const std::int64_t value = std::get<std::int64_t>(count);
    if (value < 0)
        FailCoding("a count of " + std::to_string(value), byte);
    return static_cast<std::uint64_t>(value);
}

std::size_t DecodeField(const VField& field, const VBytes& bytes, std::size_t start,
                        VDecodeState& iopState, VOdxValue& iopDecoded)
{
    // at is where the next item starts, and end is the end of the item count, which only a
    // dynamic-length field has.
    std::size_t at = start;
    std::size_t end = start;
    std::uint64_t count = 0;
    if (field.mKind == EFieldKind::eDynamicLength)
    {
        // The count and the first item are both placed from the field's start, independently of
        // each other. With an 8-bit count at byte 0, an offset of 1 and three items of 2 bytes,
        // the items start at 1, 3 and 5 and the field takes 7 bytes.
        const std::size_t countByte = start + field.mCount.mByte;
        count = ItemCount(*field.mCount.mpDop, bytes, countByte, field.mCount.mBit);
        end = countByte + StandardBytes(field.mCount.mpDop->mCoded.mBitLength, field.mCount.mBit);
        at = start + field.mOffset;
    }
    else if (field.mKind == EFieldKind::eStatic)
        count = field.mMinItems;
    // A field that runs to the end of the message ignores count and goes on while bytes remain;
    // the other kinds decode exactly count items unless the maximum below stops them.
    for (std::uint64_t item = 0;
         field.mKind == EFieldKind::eEndOfPdu ? at < bytes.size() : item < count; ++item)
    {
        // Reaching the maximum ends the field without an error, and bytes beyond it are not part
        // of the returned length.
        if (field.mMaxItems && item >= *field.mMaxItems)
            break;
        VOdxValue decoded = Branch(field.mpItem->mName, EOdxValueKind::eStructure);
        std::size_t length = DecodeStructure(*field.mpItem, bytes, at, iopState, decoded);
        if (field.mKind == EFieldKind::eStatic)
        {
            if (length > field.mItemByteSize)
                FailCoding("an item of " + field.mName + " takes more than ITEM-BYTE-SIZE", at);
            // Static items stand in slots of equal size, so an item of 3 bytes in a slot of 4
            // still moves the next one on by 4.
            length = field.mItemByteSize;
        }
        // An item that takes no bytes would repeat without end.
        if (length == 0)
            FailCoding("an item of " + field.mName + " takes no bytes", at);
        iopDecoded.mChildren.push_back(std::move(decoded));
        at += length;
    }
    // Catches a dynamic count that is too low and a message that ends too early for the required
    // items.
    if (iopDecoded.mChildren.size() < field.mMinItems)
        FailCoding(std::to_string(iopDecoded.mChildren.size()) + " items of " + field.mName +
                       "; expected at least " + std::to_string(field.mMinItems),
                   at);
    // Decoding an item checks only the bytes it reads, so the unused rest of the last slot may
    // still lie beyond the message.
    if (field.mKind == EFieldKind::eStatic && at > bytes.size())
        FailCoding("the message ends inside " + field.mName, bytes.size());
    // The count may stand behind the items, or there may be no items at all, so the field reaches
    // to the later of the two ends.
    return std::max(at, end) - start;
}

std::size_t DecodeMux(const VMux& mux, const VBytes& bytes, std::size_t start,
                      VDecodeState& iopState, VOdxValue& iopDecoded)
{
    const std::size_t keyByte = start + mux.mKey.mByte;
    const VOdxAny key = ReadCoded(mux.mKey.mpDop->mCoded, bytes, keyByte, mux.mKey.mBit).mValue;
    // The key is compared as a double with the limits of the cases, whether it was coded signed or
    // unsigned. It must be an integer, since no other alternative is handled.
    const double keyValue = std::holds_alternative<std::uint64_t>(key)
                                ? static_cast<double>(std::get<std::uint64_t>(key))
                                : static_cast<double>(std::get<std::int64_t>(key));
    const VMuxCase* pCase = nullptr;
    // Both limits belong to the case, and the first match in the listed order wins where ranges
    // overlap. The default is used only after no case has matched.
    for (const VMuxCase& muxCase : mux.mCases)
        if (keyValue >= muxCase.mLower && keyValue <= muxCase.mUpper)
        {
            pCase = &muxCase;
            break;
        }
    if (!pCase && mux.mDefault)
        pCase = &*mux.mDefault;
    if (!pCase)
        FailCoding("the switch key " + NumberText(key) + " picks no case of " + mux.mName, keyByte);
    const std::size_t keyEnd =
        keyByte + StandardBytes(mux.mKey.mpDop->mCoded.mBitLength, mux.mKey.mBit);
    VOdxValue decoded = Branch(pCase->mName, EOdxValueKind::eStructure);
    // The case's content starts at a fixed distance from the start of the multiplexer, not
    // directly after the key. A case without a structure adds an empty node and no bytes.
    std::size_t caseEnd = start + mux.mCaseByte;
    if (pCase->mpStructure)
        caseEnd += DecodeStructure(*pCase->mpStructure, bytes, caseEnd, iopState, decoded);
    iopDecoded.mChildren.push_back(std::move(decoded));
    // A key that its case does not fix is given, so that encoding the value gives these bytes.
    if ((mux.mDefault && pCase == &*mux.mDefault) || pCase->mLower != pCase->mUpper)
        iopDecoded.mChildren.push_back(Leaf("SWITCH-KEY", key));
    // The key may lie before or behind the content, so the later end counts: an 8-bit key at byte
    // 0 and a 4-byte case at byte 1 take 5 bytes.
    return std::max(keyEnd, caseEnd) - start;
}

VOdxValue DtcValue(const VParam& param, const VOdxAny& code)
{
    // The code must stay the first child, because DecodedDtc reads it from there when environment
    // data depends on this parameter.
    VOdxValue decoded = Branch(param.mName, EOdxValueKind::eStructure);
    decoded.mChildren.push_back(Leaf("code", code));
    // Only an unsigned code can match a listed trouble code. An unlisted code is no error; the
    // result then holds the code alone.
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

std::size_t DecodeTableStruct(const VParam& param, const VBytes& bytes, std::size_t start,
                              VDecodeState& iopState, const VRows& rows,
                              std::vector<VOdxValue>& iopParams)
{
    // The row comes from the table keys already decoded in the same parameter list, which
    // DecodeParam records in rows.
    const VTableRow& row = ChosenRow(param, rows);
    VOdxValue decoded = Branch(param.mName, EOdxValueKind::eStructure);
    std::size_t length = 0;
    // A row describes either a single value or a structure; with neither it gives an empty node
    // and takes no bytes.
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
        VOdxValue rowValue = Branch(row.mName, EOdxValueKind::eStructure);
        if (row.mpStructure)
            length = DecodeStructure(*row.mpStructure, bytes, start, iopState, rowValue);
        decoded.mChildren.push_back(std::move(rowValue));
    }
    iopParams.push_back(std::move(decoded));
    return length;
}

// The trouble code that the parameter of the name before it holds, as a DTC or a number.
std::uint64_t DecodedDtc(const std::string& name, const std::vector<VOdxValue>& decoded,
                         std::size_t start)
{
    // Searches only the list being filled, so the parameter must stand earlier in the same list as
    // the environment data. A parameter of that name without a readable unsigned code is passed
    // over and the search goes on.
    for (const VOdxValue& param : decoded)
    {
        if (param.mName != name)
            continue;
        const VOdxValue* pCode = &param;
        if (param.mKind == EOdxValueKind::eStructure && !param.mChildren.empty())
            pCode = &param.mChildren.front();
        // The result keeps numbers as text, so the code is parsed back from decimal.
        const std::string& text = pCode->mText;
        std::uint64_t value = 0;
        if (pCode->mKind == EOdxValueKind::eUnsigned &&
            std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc())
            return value;
    }
    FailCoding("no trouble code in a parameter " + name + " before it", start);
}

// The ENV-DATAs for every DTC first, then those of the DTC, each in the order listed.
std::size_t DecodeEnvData(const VEnvDataDesc& desc, const VBytes& bytes, std::size_t start,
                          VDecodeState& iopState, std::vector<VOdxValue>& iopParams)
{
    const std::uint64_t dtc = DecodedDtc(desc.mDtcParam, iopParams, start);
    VOdxValue decoded = Branch(desc.mName, EOdxValueKind::eStructure);
    std::size_t at = start;
    for (const bool bAll : {true, false})
        for (const VEnvData& envData : desc.mEnvDatas)
        {
            const bool bOfDtc = std::find(envData.mDtcValues.begin(), envData.mDtcValues.end(),
                                          dtc) != envData.mDtcValues.end();
            // An entry for all codes is taken in the first pass only, even if it also lists this
            // code, so none is decoded twice. With A for code 5, B for all and C for code 7, code
            // 5 reads B and then A.
            if (envData.mbAll != bAll || (!bAll && !bOfDtc))
                continue;
            VOdxValue data = Branch(envData.mpStructure->mName, EOdxValueKind::eStructure);
            at += DecodeStructure(*envData.mpStructure, bytes, at, iopState, data);
            decoded.mChildren.push_back(std::move(data));
        }
    iopParams.push_back(std::move(decoded));
    return at - start;
}

std::size_t DecodeComplex(const VParam& param, const VBytes& bytes, std::size_t start,
                          VDecodeState& iopState, const VRows& rows,
                          std::vector<VOdxValue>& iopParams)
{
    // Table structures and environment data append their own node, so they return before the
    // common one is made.
    if (param.mKind == EParamKind::eTableStruct)
        return DecodeTableStruct(param, bytes, start, iopState, rows, iopParams);
    if (param.mpEnvData)
        return DecodeEnvData(*param.mpEnvData, bytes, start, iopState, iopParams);
    VOdxValue decoded =
        Branch(param.mName, param.mpField ? EOdxValueKind::eArray : EOdxValueKind::eStructure);
    // A complex parameter that is neither a structure nor a field must have a multiplexer here, as
    // mpMux is dereferenced without a test.
    const std::size_t length =
        param.mpStructure ? DecodeStructure(*param.mpStructure, bytes, start, iopState, decoded)
        : param.mpField   ? DecodeField(*param.mpField, bytes, start, iopState, decoded)
                          : DecodeMux(*param.mpMux, bytes, start, iopState, decoded);
    iopParams.push_back(std::move(decoded));
    return length;
}

const VTableRow& RowOfKey(const VParam& param, const VOdxAny& key, std::size_t start)
{
    // Compares the coded key, not a physical value. Variants are equal only when they hold the
    // same alternative, so an unsigned 1 does not match a signed 1.
    for (const VTableRow& row : param.mpTable->mRows)
        if (row.mKey == key)
            return row;
    FailCoding("the key " + NumberText(key) + " is no row of TABLE " + param.mpTable->mName, start);
}

// The coded type of the parameter, with the bits that the LENGTH-KEY of a PARAM-LENGTH-INFO-TYPE
// gave.
VCodedType CodedTypeAt(const VParam& param, const VDecodeState& state, std::size_t start)
{
    if (param.mCoded.mLength != ELengthKind::eParamLength)
        return param.mCoded;
    // Found only if the key was decoded earlier in the message, at whatever nesting level.
    const auto length = state.mLengths.find(param.mCoded.mLengthKey);
    if (length == state.mLengths.end())
        FailCoding("its LENGTH-KEY comes after it or not at all", start);
    try
    {
        return SizedType(param.mCoded, length->second);
    }
    catch (const VCodingError& error)
    {
        // Keeps the reason but reports the parameter's first byte as the place of the error.
        FailCoding(error.mReason, start);
    }
}

std::size_t DecodeParam(const VParam& param, const VBytes& bytes, VDecodeState& iopState,
                        std::size_t start, VRows& iopRows, std::vector<VOdxValue>& iopParams)
{
    if (param.mKind == EParamKind::eMatchingRequest)
        return DecodeEcho(param, bytes, iopState, start, iopParams);
    if (param.mKind == EParamKind::eReserved)
    {
        // Reserved bits take up space but are neither compared nor added to the result.
        const std::size_t length = StandardBytes(param.mCoded.mBitLength, param.mBitPosition);
        if (start + length > bytes.size())
            FailCoding("the message ends before the reserved bits at byte " + std::to_string(start),
                       bytes.size());
        return length;
    }
    if (IsComplex(param))
        return DecodeComplex(param, bytes, start, iopState, iopRows, iopParams);
    const VCodedRead read =
        ReadCoded(CodedTypeAt(param, iopState, start), bytes, start, param.mBitPosition);
    // Stores the coded value, before any conversion, as the length in bits. The key must be coded
    // unsigned, and it still appears in the result as a parameter of its own.
    if (param.mKind == EParamKind::eLengthKey)
        iopState.mLengths[param.mIdentity] = std::get<std::uint64_t>(read.mValue);
    if (param.mKind == EParamKind::eTableKey)
    {
        const VTableRow& row = RowOfKey(param, read.mValue, start);
        // The result shows the row's name instead of the raw key. The stored pointer refers into
        // the table of the message description, which must stay in place while the list is
        // decoded.
        iopRows[param.mName] = &row;
        iopParams.push_back(Leaf(param.mName, row.mName));
        return read.mLength;
    }
    // The remaining kinds must equal one of their constants, and an empty list of constants
    // accepts nothing. Table keys have already returned above, so they never reach this test.
    const bool bConstant = param.mKind != EParamKind::eValue &&
                           param.mKind != EParamKind::eSystem &&
                           param.mKind != EParamKind::eLengthKey;
    if (bConstant &&
        std::none_of(param.mConstants.begin(), param.mConstants.end(),
                     [&read](const VOdxAny& constant) { return constant == read.mValue; }))
        FailCoding("is " + NumberText(read.mValue) + "; expected " +
                       ConstantsText(param.mConstants),
                   start);
    // Without a DOP there is no conversion or unit, and the coded value itself is the result.
    if (!param.mpDop)
    {
        iopParams.push_back(Leaf(param.mName, read.mValue));
        return read.mLength;
    }
    const VDop& dop = *param.mpDop;
    // A failed conversion is reported again with this parameter's position in the message.
    try
    {
        VOdxAny physical = PhysicalOf(dop, read.mValue);
        iopParams.push_back(param.mpDtcs ? DtcValue(param, physical)
                                         : Leaf(param.mName, std::move(physical), dop.mUnit,
                                                dop.mPhysical == EBaseType::eFloat32));
    }
    catch (const VCodingError& error)
    {
        FailCoding(error.mReason, start);
    }
    return read.mLength;
}

std::size_t DecodeParams(const std::vector<VParam>& params, const VBytes& bytes, std::size_t origin,
                         VDecodeState& iopState, std::vector<VOdxValue>& iopParams)
{
    VCursor cursor(origin);
    // Chosen rows belong to this list alone: a table structure inside a nested structure does not
    // see a key decoded out here, unlike the lengths in iopState.
    VRows rows;
    iopParams.reserve(iopParams.size() + params.size());
    for (const VParam& param : params)
    {
        const std::size_t start = cursor.Start(param);
        try
        {
            // The value is appended before the cursor moves on, so later parameters can look back
            // at it in iopParams.
            cursor.Took(start, DecodeParam(param, bytes, iopState, start, rows, iopParams));
        }
        catch (const VCodingError& error)
        {
            // Each nesting level catches the error and passes it on with its own parameter, from
            // the innermost outwards.
            FailParam(param, error);
        }
    }
    return cursor.End();
}

} // namespace

VDecodedMessage DecodeMessage(const VMessage& response, const VBytes& bytes,
                              const VRequestBytes& request)
{
    VDecodedMessage decoded;
    VDecodeState state{request, {}};
    // Bytes left after the last parameter raise no error here; the caller can compare mLength with
    // the size of the message.
    decoded.mLength = DecodeParams(response.mParams, bytes, 0, state, decoded.mParams);
    return decoded;
}
