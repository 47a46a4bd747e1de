/*
 * Turns named text values into the bytes of a message, and works out which bytes of a request are
 * fixed whatever values it is given. EncodeMessage runs EncodeParams over the message's
 * parameters; each goes to EncodeParam, which writes at the start a VCursor gives and returns the
 * bytes it took. Structures, field items, MUX cases and ENV-DATAs lead back into EncodeParams with
 * an origin of their own. All levels write into one growing byte vector and share one
 * VEncodeState, so a length or a trouble code met at one level serves a parameter at another.
 * Parameters are encoded in list order, and TABLE-KEYs and trouble codes must come before what
 * depends on them.
 */
#include <nlohmann/json.hpp>

#include "CodedValue.h"
#include "CompuMethod.h"
#include "MessageCodec.h"
#include "NumberText.h"
#include "ParamPlacement.h"
#include "UnsetValue.h"

namespace
{

// A LENGTH-KEY written before the length it gives is known: where to write it.
struct VPendingKey
{
    // Points into the message's own parameters, so it holds only while the message lives, which
    // covers the run of EncodeMessage.
    const VParam* mpParam;
    // Counts from the start of the whole message, not of the structure that holds the key, as the
    // length may be written from another level.
    std::size_t mStart;
};

// What the encoding of one message carries from parameter to parameter: the request it answers,
// if it is a response, and the LENGTH-KEYs with the lengths in bits they give, by the keys'
// identities; whether a parameter given no value and no default takes a zero.
struct VEncodeState
{
    // Null where no request is given; only a parameter that repeats request bytes then fails.
    const VBytes* mpRequest;
    bool mbZeros;
    std::map<std::size_t, std::uint64_t> mLengths;
    // An entry leaves when its length is written. Whatever is left after the last parameter makes
    // EncodeMessage fail.
    std::map<std::size_t, VPendingKey> mKeys;
    // The trouble codes written, by parameter name, for the ENV-DATA-DESCs after them.
    std::map<std::string, std::uint64_t> mDtcs;
};

using VValues = std::map<std::string, std::string>;

// Looks for the text in a fixed order: the value given, the default, then the zero of an unset
// value, and fails if none applies. pRow is passed only for a TABLE-STRUCT, whose type depends on
// the row chosen.
std::string ValueText(const VParam& param, const std::map<std::string, std::string>& values,
                      const VEncodeState& state, const VTableRow* pRow = nullptr)
{
    const auto given = values.find(param.mName);
    if (given != values.end())
        return given->second;
    // The simulator stands in for the system that gives a SYSTEM parameter's value.
    if (param.mKind == EParamKind::eSystem && !state.mbZeros)
        FailCoding("no value given for SYSPARAM " + param.mSysParam +
                   ", which the system gives; expected " + param.mName + "=VALUE");
    if (param.mPhysicalText)
        return *param.mPhysicalText;
    if (state.mbZeros)
        return UnsetValueText(param, pRow);
    FailCoding("no value given and no PHYSICAL-DEFAULT-VALUE; expected " + param.mName + "=VALUE");
}

// The coded value of the physical one, within the DOP's constraints.
VOdxAny ConstrainedInternal(const VDop& dop, const VOdxAny& physical)
{
    // Each constraint is checked on its own side of the conversion: the physical one on the value
    // as given, the internal one on what the computation makes of it.
    CheckConstraint(dop.mPhysicalConstraint, physical, "PHYS-CONSTR");
    const VOdxAny internal = InternalOf(dop, physical);
    CheckConstraint(dop.mInternalConstraint, internal, "INTERNAL-CONSTR");
    return internal;
}

// A trouble code by the short name of its DTC, or as a number.
VOdxAny DtcInternal(const VParam& param, const std::string& text)
{
    // Names are tried before numbers. The code found goes through the same parsing and conversion
    // as a number typed in, so both ways of giving it yield the same coded value.
    for (const VDtc& dtc : *param.mpDtcs)
        if (dtc.mName == text)
            return ConstrainedInternal(
                *param.mpDop, ParsePhysical(*param.mpDop, std::to_string(dtc.mTroubleCode)));
    // A number is not looked up in the list: a code without a DTC of its own passes if the DOP's
    // constraints allow it.
    return ConstrainedInternal(*param.mpDop, ParsePhysical(*param.mpDop, text));
}

// Declared ahead because structures and parameter lists encode each other in turn.
std::size_t EncodeParams(const std::vector<VParam>& params, const VValues& values, VBytes& iopBytes,
                         VEncodeState& iopState, std::size_t origin);

// The values of a structure's parameters from a JSON object of them.
VValues StructureValues(const std::string& text)
{
    // With exceptions turned off, malformed text gives a discarded value, which is no object, so
    // the one check below covers bad JSON and JSON of another type.
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object())
        FailCoding("\"" + text +
                   "\" is of the wrong type: expected a JSON object of the "
                   "structure's parameters");
    VValues values;
    for (const auto& [name, value] : object.items())
    {
        // What remains to be refused here is true, false and null.
        if (!value.is_string() && !value.is_number() && !value.is_object() && !value.is_array())
            FailCoding("the value of " + name +
                       " is of the wrong type: expected a number, a text, an object or an array");
        // A string loses its quotes, and anything else goes back to JSON text for the level below
        // to parse. {"A": "x", "B": {"C": 1}} gives A the text x and B the text {"C":1}.
        values.emplace(name, value.is_string() ? value.get<std::string>() : value.dump());
    }
    return values;
}

// Returns the length from start. BYTE-SIZE acts as a minimum: parameters that end after 5 bytes in
// a structure of BYTE-SIZE 8 give 8, with 3 bytes of padding, while 10 bytes stay 10.
std::size_t EncodeStructure(const VStructure& structure, const std::string& text, VBytes& iopBytes,
                            VEncodeState& iopState, std::size_t start)
{
    std::size_t length =
        EncodeParams(structure.mParams, StructureValues(text), iopBytes, iopState, start) - start;
    if (structure.mByteSize && *structure.mByteSize > length)
    {
        length = *structure.mByteSize;
        // The larger size is taken because the vector may already reach further, through a
        // parameter with a later BYTE-POSITION written earlier; a plain resize would cut those
        // bytes off.
        iopBytes.resize(std::max(iopBytes.size(), start + length), 0);
    }
    return length;
}

// Writes the items one after another and, for a DYNAMIC-LENGTH-FIELD, their count as well. The
// result is the distance from start to the further end of the two.
std::size_t EncodeField(const VField& field, const std::string& text, VBytes& iopBytes,
                        VEncodeState& iopState, std::size_t start)
{
    const nlohmann::json items = nlohmann::json::parse(text, nullptr, false);
    if (!items.is_array())
        FailCoding("\"" + text + "\" is of the wrong type: expected a JSON array of the items of " +
                   field.mName);
    // For a STATIC-FIELD the reader sets both limits to the fixed number, so this asks for exactly
    // that many items.
    if (items.size() < field.mMinItems || (field.mMaxItems && items.size() > *field.mMaxItems))
        FailCoding(std::to_string(items.size()) + " items; " + field.mName + " takes " +
                   std::to_string(field.mMinItems) + " to " +
                   (field.mMaxItems ? std::to_string(*field.mMaxItems) : "any number"));
    std::size_t end = start;
    std::size_t at = start;
    if (field.mKind == EFieldKind::eDynamicLength)
    {
        // The count's byte and OFFSET both count from the field's start. With start 4, a one-byte
        // count at byte 0 and OFFSET 1, the count ends at 5 and the first item starts at 5;
        // without items the field takes 1 byte.
        const std::size_t countByte = start + field.mCount.mByte;
        // The number goes out as the coded value with no conversion, which holds because the
        // reader accepts only an IDENTICAL integer DOP here. The variant's type has to follow the
        // signedness of the coded type.
        const VOdxAny count = field.mCount.mpDop->mCoded.mBase == EBaseType::eInt32
                                  ? VOdxAny{static_cast<std::int64_t>(items.size())}
                                  : VOdxAny{static_cast<std::uint64_t>(items.size())};
        end = countByte +
              WriteCoded(field.mCount.mpDop->mCoded, count, iopBytes, countByte, field.mCount.mBit);
        at = start + field.mOffset;
    }
    for (const nlohmann::json& item : items)
    {
        const std::size_t length =
            EncodeStructure(*field.mpItem, item.dump(), iopBytes, iopState, at);
        if (field.mKind == EFieldKind::eStatic && length > field.mItemByteSize)
            FailCoding("an item of " + field.mName + " takes more than ITEM-BYTE-SIZE");
        // Static items stand at a fixed distance whatever they take: one of 3 bytes with
        // ITEM-BYTE-SIZE 4 leaves a zero byte before the next. Other items follow each other
        // directly.
        at += field.mKind == EFieldKind::eStatic ? field.mItemByteSize : length;
    }
    // Fills the bytes that no item wrote, such as the rest of a last static item, or the gap up to
    // OFFSET when there are no items.
    iopBytes.resize(std::max(iopBytes.size(), at), 0);
    // The count may lie behind the items, so the end of the items alone would not do.
    return std::max(at, end) - start;
}

// Stands beside the case's name in a MUX's JSON object; EncodeMux takes it out before it looks for
// the case.
const char kSwitchKey[] = "SWITCH-KEY";

// The case of the MUX that the value names, and the switch key: the one given, which must pick
// that case, else the case's LOWER-LIMIT. The DEFAULT-CASE has no key of its own: it needs one
// given that no CASE takes.
std::pair<const VMuxCase*, VOdxAny> MuxCaseOf(const VMux& mux, const std::string& name,
                                              const nlohmann::json& key)
{
    const VMuxCase* pCase = nullptr;
    for (const VMuxCase& muxCase : mux.mCases)
        if (muxCase.mName == name)
            pCase = &muxCase;
    // A CASE goes before a DEFAULT-CASE of the same name. From here on a null pCase stands for the
    // DEFAULT-CASE.
    const bool bDefault = !pCase && mux.mDefault && mux.mDefault->mName == name;
    if (!pCase && !bDefault)
        FailCoding("\"" + name + "\" is no case of " + mux.mName +
                   "; expected a CASE's SHORT-NAME");
    const EBaseType keyBase = mux.mKey.mpDop->mCoded.mBase;
    if (key.is_null())
    {
        if (bDefault)
            FailCoding("the DEFAULT-CASE " + name + " of " + mux.mName +
                       " takes any key that no CASE takes; expected a \"" + kSwitchKey +
                       "\" beside it");
        // A case from 3 to 5 gets the key 3. The limit is held as a double and has to be cast to
        // the integer type that the key is coded as.
        return {pCase, keyBase == EBaseType::eInt32
                           ? VOdxAny{static_cast<std::int64_t>(pCase->mLower)}
                           : VOdxAny{static_cast<std::uint64_t>(pCase->mLower)}};
    }
    // Only a JSON integer is taken: 3 passes, while 3.0 and "3" in quotes do not. Parsing by the
    // key's base type gives the variant the type that coding it needs.
    const std::optional<VOdxAny> given =
        key.is_number_integer() ? ParseNumber(key.dump(), keyBase) : std::nullopt;
    if (!given)
        FailCoding(std::string(kSwitchKey) + " " + key.dump() +
                   " is of the wrong type: expected a whole number of the key's type");
    // The limits are doubles, so the key is compared as one. The last branch relies on the key
    // being an integer, which the reader makes sure of.
    const double value = std::holds_alternative<std::uint64_t>(*given)
                             ? static_cast<double>(std::get<std::uint64_t>(*given))
                             : static_cast<double>(std::get<std::int64_t>(*given));
    // The first CASE in list order whose limits, both included, hold the key takes it, so with
    // overlapping cases the order decides.
    const VMuxCase* pPicked = nullptr;
    for (const VMuxCase& muxCase : mux.mCases)
        if (!pPicked && value >= muxCase.mLower && value <= muxCase.mUpper)
            pPicked = &muxCase;
    // With A from 1 to 3 and B from 4 to 6, naming B with key 2 picks A and fails. For the
    // DEFAULT-CASE both pointers must be null, as with key 9.
    if (pPicked != pCase)
        FailCoding(std::string(kSwitchKey) + " " + key.dump() + " picks " +
                   (pPicked ? "case " + pPicked->mName : "the DEFAULT-CASE") + ", not " + name);
    return {bDefault ? &*mux.mDefault : pCase, *given};
}

// A MUX's value: {"case": {its structure's values}}, with the switch key as "SWITCH-KEY" where
// the case takes more than one.
std::size_t EncodeMux(const VMux& mux, const std::string& text, VBytes& iopBytes,
                      VEncodeState& iopState, std::size_t start)
{
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    // Starts as JSON null, which MuxCaseOf takes to mean that no key was given.
    nlohmann::json key;
    if (value.is_object() && value.contains(kSwitchKey))
    {
        key = value[kSwitchKey];
        value.erase(kSwitchKey);
    }
    // With the switch key removed, exactly one member must be left: the case and its values.
    if (!value.is_object() || value.size() != 1)
        FailCoding("\"" + text + "\" is of the wrong type: expected a JSON object of one case of " +
                   mux.mName);
    const auto [pCase, keyValue] = MuxCaseOf(mux, value.begin().key(), key);
    // The key's byte and the case's byte both count from the MUX's start, and neither has to come
    // first.
    const std::size_t keyByte = start + mux.mKey.mByte;
    const std::size_t keyEnd =
        keyByte + WriteCoded(mux.mKey.mpDop->mCoded, keyValue, iopBytes, keyByte, mux.mKey.mBit);
    // Begins as the place where the case's structure starts and moves to its end; a case without a
    // structure takes no bytes.
    std::size_t caseEnd = start + mux.mCaseByte;
    if (pCase->mpStructure)
        caseEnd += EncodeStructure(*pCase->mpStructure, value.begin().value().dump(), iopBytes,
                                   iopState, caseEnd);
    iopBytes.resize(std::max(iopBytes.size(), caseEnd), 0);
    // With a one-byte key at byte 0 and a structure of 4 bytes at byte 1, the MUX takes 5 bytes.
    return std::max(keyEnd, caseEnd) - start;
}

// An ENV-DATA-DESC's value: a JSON object of the ENV-DATAs by their short names, each an object
// of its parameters. Those for every DTC come first, then those of the trouble code that the
// parameter before it holds, as decoding reads them.
std::size_t EncodeEnvData(const VEnvDataDesc& desc, const std::string& text, VBytes& iopBytes,
                          VEncodeState& iopState, std::size_t start)
{
    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_object())
        FailCoding("\"" + text +
                   "\" is of the wrong type: expected a JSON object of the ENV-DATAs of " +
                   desc.mName);
    // Found by name among the unsigned coded values already written at any level. If several
    // parameters had that name, the last one written counts.
    const auto dtc = iopState.mDtcs.find(desc.mDtcParam);
    if (dtc == iopState.mDtcs.end())
        FailCoding("no trouble code in a parameter " + desc.mDtcParam + " before it");
    std::vector<const VEnvData*> taken;
    // Two passes fix the order. For trouble code 5 and the list X (code 5), Y (all), Z (code 7),
    // the first pass takes Y and the second X. Since mbAll must match the pass, an ENV-DATA with
    // both ALL-VALUE and DTC-VALUEs is taken once.
    for (const bool bAll : {true, false})
        for (const VEnvData& envData : desc.mEnvDatas)
        {
            const bool bOfDtc = std::find(envData.mDtcValues.begin(), envData.mDtcValues.end(),
                                          dtc->second) != envData.mDtcValues.end();
            if (envData.mbAll == bAll && (bAll || bOfDtc))
                taken.push_back(&envData);
        }
    // A name that is misspelled or belongs to another trouble code is refused, as it would
    // otherwise drop out unnoticed.
    for (const auto& item : value.items())
        if (std::none_of(taken.begin(), taken.end(),
                         [&item](const VEnvData* pEnvData)
                         { return pEnvData->mpStructure->mName == item.key(); }))
            FailCoding("\"" + item.key() + "\" is no ENV-DATA of " + desc.mName +
                       " for the trouble code " + std::to_string(dtc->second));
    std::size_t at = start;
    for (const VEnvData* pEnvData : taken)
    {
        // An ENV-DATA left out is still encoded, from an empty object: its parameters take their
        // defaults or zeros, or fail by name. Skipping it would move those after it forward.
        const auto given = value.find(pEnvData->mpStructure->mName);
        at += EncodeStructure(*pEnvData->mpStructure, given == value.end() ? "{}" : given->dump(),
                              iopBytes, iopState, at);
    }
    return at - start;
}

std::string RowNames(const VTable& table)
{
    std::string names;
    for (const VTableRow& row : table.mRows)
        names += (names.empty() ? "" : ", ") + row.mName;
    return names;
}

// Takes the row's short name as the value and writes the row's key, which the reader has already
// converted to its coded form.
std::size_t EncodeTableKey(const VParam& param, const VValues& values, VBytes& iopBytes,
                           const VEncodeState& state, std::size_t start, VRows& iopRows)
{
    const std::string name = ValueText(param, values, state);
    for (const VTableRow& row : param.mpTable->mRows)
        if (row.mName == name)
        {
            // Remembered under the key parameter's name, by which a later TABLE-STRUCT of the same
            // list looks it up.
            iopRows[param.mName] = &row;
            return WriteCoded(param.mCoded, row.mKey, iopBytes, start, param.mBitPosition);
        }
    FailCoding("unknown row \"" + name + "\"; expected one of " + RowNames(*param.mpTable));
}

std::size_t EncodeTableStruct(const VParam& param, const VValues& values, VBytes& iopBytes,
                              VEncodeState& iopState, std::size_t start, const VRows& rows)
{
    // Fails unless the TABLE-KEY was encoded earlier in this same list.
    const VTableRow& row = ChosenRow(param, rows);
    // A row may describe no data at all; it then takes no bytes, and a value given for it is an
    // error.
    if (!row.mpStructure && !row.mpDop)
    {
        if (values.count(param.mName) != 0)
            FailCoding("row " + row.mName + " takes no value");
        return 0;
    }
    const std::string text = ValueText(param, values, iopState, &row);
    if (row.mpStructure)
        return EncodeStructure(*row.mpStructure, text, iopBytes, iopState, start);
    // The coded type comes from the row's DOP, as the reader leaves that of a TABLE-STRUCT
    // parameter itself unset.
    return WriteCoded(row.mpDop->mCoded,
                      ConstrainedInternal(*row.mpDop, ParsePhysical(*row.mpDop, text)), iopBytes,
                      start, param.mBitPosition);
}

// A response's repetition of request bytes, which must be given.
std::size_t EncodeEcho(const VParam& param, VBytes& iopBytes, const VBytes* pRequest,
                       std::size_t start)
{
    if (!pRequest)
        FailCoding("the request whose bytes it repeats is not given");
    // Position 1 and length 2 need a request of at least 3 bytes; one of 2 bytes fails, naming
    // bytes 1 to 2.
    if (param.mRequestBytePosition + param.mByteLength > pRequest->size())
        FailCoding("the request of " + std::to_string(pRequest->size()) + " bytes has no bytes " +
                   std::to_string(param.mRequestBytePosition) + " to " +
                   std::to_string(param.mRequestBytePosition + param.mByteLength - 1));
    // The copy below overwrites bytes and does not append, so they have to exist first.
    iopBytes.resize(std::max(iopBytes.size(), start + param.mByteLength), 0);
    const auto from = pRequest->begin() + static_cast<std::ptrdiff_t>(param.mRequestBytePosition);
    std::copy(from, from + static_cast<std::ptrdiff_t>(param.mByteLength),
              iopBytes.begin() + static_cast<std::ptrdiff_t>(start));
    return param.mByteLength;
}

// The NRC given, which must be one of the parameter's, or its only one.
VOdxAny NrcOf(const VParam& param, const VValues& values)
{
    const auto given = values.find(param.mName);
    if (given == values.end())
    {
        // Only a single NRC can stand in for a missing value; among several there is no telling
        // which is meant.
        if (param.mConstants.size() != 1)
            FailCoding("no value given; expected " + param.mName + "=one of its CODED-VALUES");
        return param.mConstants.front();
    }
    const std::optional<VOdxAny> nrc = ParseNumber(given->second, param.mCoded.mBase);
    // Variants are equal only if they hold the same type too, hence the parsing by the parameter's
    // coded type above.
    if (!nrc ||
        std::find(param.mConstants.begin(), param.mConstants.end(), *nrc) == param.mConstants.end())
        FailCoding("\"" + given->second + "\" is none of its CODED-VALUES");
    return *nrc;
}

// Puts the key's name into the error, since this may run while the sized parameter is being
// encoded, and EncodeParams would then name that one alone.
void WriteLength(const VParam& key, std::uint64_t bits, VBytes& iopBytes, std::size_t start)
{
    try
    {
        WriteCoded(key.mCoded, bits, iopBytes, start, key.mBitPosition);
    }
    catch (const VCodingError& error)
    {
        FailCoding("LENGTH-KEY " + key.mName + ": " + error.mReason);
    }
}

// A LENGTH-KEY: the bits of the value it gives the length of, now if that came first, else
// once it comes.
std::size_t EncodeLengthKey(const VParam& param, VBytes& iopBytes, VEncodeState& iopState,
                            std::size_t start)
{
    // The key's bytes are taken up at once, even if their value is still unknown, so that what
    // follows lands in the right place. This works because a LENGTH-KEY has a standard length,
    // which does not depend on its value.
    const std::size_t length = StandardBytes(param.mCoded.mBitLength, param.mBitPosition);
    iopBytes.resize(std::max(iopBytes.size(), start + length), 0);
    const auto known = iopState.mLengths.find(param.mIdentity);
    if (known != iopState.mLengths.end())
        WriteLength(param, known->second, iopBytes, start);
    else
        iopState.mKeys[param.mIdentity] = VPendingKey{&param, start};
    return length;
}

// A value of PARAM-LENGTH-INFO-TYPE: as many bits as a text or bytes have, the fewest whole
// bytes that hold an integer; its LENGTH-KEY gives them.
std::size_t EncodeSized(const VParam& param, const VOdxAny& internal, VBytes& iopBytes,
                        VEncodeState& iopState, std::size_t start)
{
    // Text that is coded as 5 bytes gives 40 bits.
    const std::uint64_t bits = param.mCoded.mBase == EBaseType::eUInt32
                                   ? IntegerBits(param.mCoded, internal)
                                   : 8 * CodedBytes(param.mCoded, internal).size();
    // The type is given the length just found, as the parameter's own type only says which key
    // holds it.
    const std::size_t length =
        WriteCoded(SizedType(param.mCoded, bits), internal, iopBytes, start, param.mBitPosition);
    // If the key came first, its reserved bytes are filled in now; if not, the length waits in
    // mLengths for it.
    const auto pending = iopState.mKeys.find(param.mCoded.mLengthKey);
    if (pending == iopState.mKeys.end())
        iopState.mLengths[param.mCoded.mLengthKey] = bits;
    else
    {
        WriteLength(*pending->second.mpParam, bits, iopBytes, pending->second.mStart);
        // Dropping the entry marks the key as served. It also lets the next item of a field, with
        // the same key and value parameters, start afresh.
        iopState.mKeys.erase(pending);
    }
    return length;
}

std::size_t EncodeParam(const VParam& param, const VValues& values, VBytes& iopBytes,
                        VEncodeState& iopState, std::size_t start, VRows& iopRows)
{
    switch (param.mKind)
    {
    // The reader has already brought the constants into coded form, so neither kind looks at the
    // values given.
    case EParamKind::eCodedConst:
    case EParamKind::ePhysConst:
        return WriteCoded(param.mCoded, param.mConstants.front(), iopBytes, start,
                          param.mBitPosition);
    case EParamKind::eValue:
    case EParamKind::eSystem:
    {
        // Exactly one target is set by the reader: a structure, a field, a MUX, an ENV-DATA-DESC
        // or a DOP. The first four are tried first because mpDop is null for them.
        const std::string text = ValueText(param, values, iopState);
        if (param.mpStructure)
            return EncodeStructure(*param.mpStructure, text, iopBytes, iopState, start);
        if (param.mpField)
            return EncodeField(*param.mpField, text, iopBytes, iopState, start);
        if (param.mpMux)
            return EncodeMux(*param.mpMux, text, iopBytes, iopState, start);
        if (param.mpEnvData)
            return EncodeEnvData(*param.mpEnvData, text, iopBytes, iopState, start);
        const VDop& dop = *param.mpDop;
        const VOdxAny internal = param.mpDtcs ? DtcInternal(param, text)
                                              : ConstrainedInternal(dop, ParsePhysical(dop, text));
        // Kept for each unsigned value, not just those of a DTC-DOP, because an ENV-DATA-DESC
        // refers to its parameter by name only.
        if (const auto* pCode = std::get_if<std::uint64_t>(&internal))
            iopState.mDtcs[param.mName] = *pCode;
        if (param.mCoded.mLength == ELengthKind::eParamLength)
            return EncodeSized(param, internal, iopBytes, iopState, start);
        return WriteCoded(param.mCoded, internal, iopBytes, start, param.mBitPosition);
    }
    case EParamKind::eLengthKey:
        return EncodeLengthKey(param, iopBytes, iopState, start);
    case EParamKind::eReserved:
    {
        const std::size_t length = StandardBytes(param.mCoded.mBitLength, param.mBitPosition);
        // New bytes come as zeros, while bytes that are already there keep their bits, so a
        // reserved stretch can share a byte with another parameter.
        iopBytes.resize(std::max(iopBytes.size(), start + length), 0);
        return length;
    }
    case EParamKind::eTableKey:
        return EncodeTableKey(param, values, iopBytes, iopState, start, iopRows);
    case EParamKind::eTableStruct:
        return EncodeTableStruct(param, values, iopBytes, iopState, start, iopRows);
    case EParamKind::eMatchingRequest:
        return EncodeEcho(param, iopBytes, iopState.mpRequest, start);
    case EParamKind::eNrcConst:
        return WriteCoded(param.mCoded, NrcOf(param, values), iopBytes, start, param.mBitPosition);
    }
    // Reached only when the kind is none of the cases above; the switch has no default.
    FailCoding("unknown parameter");
}

// The kinds whose encoding looks at the values given. The others get their content from the data,
// the request or another parameter, so EncodeParams refuses a value for them.
bool TakesValue(const VParam& param)
{
    return param.mKind == EParamKind::eValue || param.mKind == EParamKind::eSystem ||
           param.mKind == EParamKind::eTableKey || param.mKind == EParamKind::eTableStruct ||
           param.mKind == EParamKind::eNrcConst;
}

// Returns the end as a position in the whole message, not a length; EncodeStructure subtracts its
// start.
std::size_t EncodeParams(const std::vector<VParam>& params, const VValues& values, VBytes& iopBytes,
                         VEncodeState& iopState, std::size_t origin)
{
    // Checked before anything is written, so a misspelled name fails by itself and not as a
    // missing value. The capture makes a new name because C++17 lambdas cannot capture a
    // structured binding directly.
    for (const auto& [name, value] : values)
        if (std::none_of(params.begin(), params.end(),
                         [&name = name](const VParam& param)
                         { return param.mName == name && TakesValue(param); }))
            FailCoding("no parameter " + name + " takes a value");
    VCursor cursor(origin);
    // Belongs to this list alone: a TABLE-STRUCT cannot use a key from an enclosing structure.
    VRows rows;
    for (const VParam& param : params)
    {
        // With origin 3, a first parameter of 2 bytes starts at 3, and one with BYTE-POSITION 4
        // starts at 7, whatever came before it.
        const std::size_t start = cursor.Start(param);
        try
        {
            cursor.Took(start, EncodeParam(param, values, iopBytes, iopState, start, rows));
        }
        catch (const VCodingError& error)
        {
            // Each level puts its parameter's name in front, so an error deep inside reads like
            // "parameter A: parameter B: reason".
            FailParam(param, error);
        }
    }
    return cursor.End();
}

} // namespace

VBytes EncodeMessage(const VMessage& message, const std::map<std::string, std::string>& values,
                     const VBytes* pRequest, bool bZeros)
{
    VBytes bytes;
    // The braces fill the members in the order of their declaration, so a member added to
    // VEncodeState has to be matched here.
    VEncodeState state{pRequest, bZeros, {}, {}, {}};
    EncodeParams(message.mParams, values, bytes, state, 0);
    // Can be told only after the last parameter, as the value that gives the length may come
    // anywhere after its key. Until then the key's bits are zeros.
    if (!state.mKeys.empty())
        FailCoding("LENGTH-KEY " + state.mKeys.begin()->second.mpParam->mName +
                   ": no parameter takes its length");
    return bytes;
}

// Walks the parameters as encoding would, but without values, and marks the bytes that constants
// fix. Unknown bytes are held as zeros, so mBytes means something only where mbKnown is true.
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
        // The constant is written to a scratch vector from byte 0, then copied to its place only
        // if it fills whole bytes.
        VBytes bytes;
        const std::size_t length =
            bConstant
                ? WriteCoded(param.mCoded, param.mConstants.front(), bytes, 0, param.mBitPosition)
                : StandardBytes(param.mCoded.mBitLength, param.mBitPosition);
        known.mBytes.resize(std::max(known.mBytes.size(), start + length), 0);
        // Both vectors are kept the same size, so one index serves for both.
        known.mbKnown.resize(known.mBytes.size(), false);
        // A constant that shares its bytes with other bits leaves them unknown.
        const bool bWhole =
            param.mBitPosition == 0 && param.mCoded.mBitLength % 8 == 0 && !param.mCoded.mBitMask;
        // A 16-bit constant at byte 1 marks bytes 1 and 2; other parameters only move the cursor.
        for (std::size_t i = 0; bConstant && bWhole && i < length; ++i)
        {
            known.mBytes[start + i] = bytes[i];
            known.mbKnown[start + i] = true;
        }
        cursor.Took(start, length);
    }
    return known;
}
