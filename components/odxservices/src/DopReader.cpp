/*
 * Builds a VDop from a DATA-OBJECT-PROP element: its coded type, physical type, compu method,
 * constraints and unit. VDopReader::Dop first asks its cache, then reads the parts in a fixed
 * order, because ReadCompu works from the two types already stored in the VDop. ReadCodedType
 * branches on xsi:type, and that choice decides which length fields of the VCodedType are filled.
 * Content outside the supported set ends in Fail at the element concerned, so the caller gets a
 * complete result or an error. CheckBitPosition and ReadCodedValue expect a VCodedType that has
 * already been read.
 */
#include "DopReader.h"

#include <charconv>

#include "CodedValue.h"
#include "CodingError.h"
#include "CompuReader.h"
#include "HexText.h"
#include "NumberText.h"
#include "OdxNumber.h"

namespace
{

// Serves DIAG-CODED-TYPE and PHYSICAL-TYPE alike, as both carry BASE-DATA-TYPE. The match is exact
// and case-sensitive.
EBaseType BaseTypeOf(const VOdxElement& element)
{
    const std::string name = element.Attribute("BASE-DATA-TYPE");
    const std::pair<const char*, EBaseType> kTypes[] = {
        {"A_UINT32", EBaseType::eUInt32},           {"A_INT32", EBaseType::eInt32},
        {"A_FLOAT32", EBaseType::eFloat32},         {"A_FLOAT64", EBaseType::eFloat64},
        {"A_ASCIISTRING", EBaseType::eAscii},       {"A_UTF8STRING", EBaseType::eUtf8},
        {"A_UNICODE2STRING", EBaseType::eUnicode2}, {"A_BYTEFIELD", EBaseType::eBytes}};
    for (const auto& [typeName, type] : kTypes)
        if (name == typeName)
            return type;
    element.Fail("BASE-DATA-TYPE " + Quoted(name) + " is unknown; expected one of ODX's eight");
}

// ODX 2.2's BASE-TYPE-ENCODINGs of each base type that can be coded exactly: for signed integers
// two's complement (the default), sign and magnitude, ones' complement; for unsigned ones plain
// binary (NONE, the default) and BCD; ISO 8859-1, UTF-8 and UCS-2 for texts.
EIntegerEncoding ReadEncoding(const VOdxElement& element, EBaseType type)
{
    const std::string encoding = element.OptionalAttribute("BASE-TYPE-ENCODING");
    if (encoding.empty())
        return EIntegerEncoding::eBinary;
    if (type == EBaseType::eUInt32 && (encoding == "BCD-P" || encoding == "BCD-UP"))
        return encoding == "BCD-P" ? EIntegerEncoding::eBcdPacked : EIntegerEncoding::eBcdUnpacked;
    if (type == EBaseType::eInt32 && (encoding == "SM" || encoding == "1C"))
        return encoding == "SM" ? EIntegerEncoding::eSignMagnitude
                                : EIntegerEncoding::eOnesComplement;
    const bool bUnencoded = type == EBaseType::eUInt32 || type == EBaseType::eFloat32 ||
                            type == EBaseType::eFloat64 || type == EBaseType::eBytes;
    // The pairs accepted here return eBinary, because the base type already says how to read the
    // bits. An encoding that belongs to another base type is refused, such as UTF-8 on an
    // A_ASCIISTRING.
    const bool bPlain = (type == EBaseType::eInt32 && encoding == "2C") ||
                        (bUnencoded && encoding == "NONE") ||
                        (type == EBaseType::eAscii && encoding == "ISO-8859-1") ||
                        (type == EBaseType::eUtf8 && encoding == "UTF-8") ||
                        (type == EBaseType::eUnicode2 && encoding == "UCS-2");
    if (!bPlain)
        element.Fail("BASE-TYPE-ENCODING " + Quoted(encoding) + " is not supported");
    return EIntegerEncoding::eBinary;
}

// The default stands in for a missing or empty attribute only; a text that is present but unknown
// fails instead of falling back to it.
bool ReadBoolean(const VOdxElement& element, const char* attribute, bool bDefault)
{
    const std::string text = element.OptionalAttribute(attribute);
    if (text.empty())
        return bDefault;
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    element.Fail(std::string(attribute) + " " + Quoted(text) + " is not true or false");
}

// The first byte is the most significant: "0FF0" gives 0x0F, then 0x0F << 8 | 0xF0 = 0x0FF0. Hex
// errors are raised again at the mask element, so that they name their place.
std::uint64_t ReadBitMask(const VOdxElement& mask)
{
    VBytes bytes;
    try
    {
        bytes = BytesOfHex(mask.Text());
    }
    catch (const VCodingError& error)
    {
        mask.Fail("BIT-MASK: " + error.mReason);
    }
    if (bytes.size() > 4)
        mask.Fail("BIT-MASK of more than 4 bytes; expected one for at most 32 bits");
    std::uint64_t value = 0;
    for (const std::uint8_t byte : bytes)
        value = value << 8 | byte;
    return value;
}

// Integers may have any length from 1 to 32 bits, floats just their own size. UCS-2 needs whole
// 16-bit units, the other texts and byte fields whole bytes, so 24 bits suit A_ASCIISTRING but not
// A_UNICODE2STRING.
void CheckStandardLength(const VCodedType& type, const VOdxElement& place)
{
    const unsigned bits = type.mBitLength;
    const bool bFits = IsIntegerType(type.mBase)            ? bits >= 1 && bits <= 32
                       : type.mBase == EBaseType::eFloat32  ? bits == 32
                       : type.mBase == EBaseType::eFloat64  ? bits == 64
                       : type.mBase == EBaseType::eUnicode2 ? bits > 0 && bits % 16 == 0
                                                            : bits > 0 && bits % 8 == 0;
    if (!bFits)
        place.Fail("BIT-LENGTH " + std::to_string(bits) + " does not fit BASE-DATA-TYPE " +
                   place.Attribute("BASE-DATA-TYPE"));
    if (type.mBitMask && !IsIntegerType(type.mBase))
        place.Fail("BIT-MASK on a value that is no integer is not supported");
}

ETermination ReadTermination(const VOdxElement& element)
{
    const std::string text = element.Attribute("TERMINATION");
    if (text == "ZERO")
        return ETermination::eZero;
    if (text == "HEX-FF")
        return ETermination::eHexFF;
    if (text == "END-OF-PDU")
        return ETermination::eEndOfPdu;
    element.Fail("TERMINATION " + Quoted(text) +
                 " is unknown; expected ZERO, HEX-FF or END-OF-PDU");
}

} // namespace

std::size_t ReadCount(const VOdxElement& element)
{
    const std::optional<std::uint64_t> value = UnsignedValue(element.Text());
    // This bound lets callers cast the count to unsigned without losing bits.
    if (!value || *value > 0xFFFFFFFFu)
        element.Fail(Quoted(element.Text()) + " is not a whole number of at most 32 bits");
    return static_cast<std::size_t>(*value);
}

VCodedType ReadCodedType(const VOdxElement& codedType, const VOdxDatabase* pDatabase)
{
    VCodedType type;
    type.mBase = BaseTypeOf(codedType);
    // Needs mBase, since the same encoding name may suit one base type and not another.
    type.mEncoding = ReadEncoding(codedType, type.mBase);
    type.mbHighLow = ReadBoolean(codedType, "IS-HIGHLOW-BYTE-ORDER", true);
    const std::string kind = codedType.OptionalAttribute("xsi:type");
    if (kind == "STANDARD-LENGTH-TYPE")
    {
        type.mBitLength = static_cast<unsigned>(ReadCount(codedType.Child("BIT-LENGTH")));
        if (const std::optional<VOdxElement> mask = codedType.OptionalChild("BIT-MASK"))
            type.mBitMask = ReadBitMask(*mask);
        // CONDENSED has a meaning only together with a mask; without one it is read as false.
        type.mbCondensed = ReadBoolean(codedType, "CONDENSED", false) && type.mBitMask;
        CheckStandardLength(type, codedType);
        // Must follow CheckStandardLength, which has limited the length to 32 bits, so the shift
        // of a 64-bit one is defined. With BIT-LENGTH 4 the term is 0xF, and a mask of 0xF0 would
        // select no bit of the value.
        if (type.mbCondensed && (*type.mBitMask & ((std::uint64_t{1} << type.mBitLength) - 1)) == 0)
            codedType.Fail("a CONDENSED BIT-MASK without bits within BIT-LENGTH; expected some");
        return type;
    }
    if (kind == "LEADING-LENGTH-INFO-TYPE")
    {
        // Relies on EBaseType placing the number types up to eFloat64, before the texts and bytes.
        // The MIN-MAX-LENGTH-TYPE check below relies on the same order.
        if (type.mBase <= EBaseType::eFloat64)
            codedType.Fail("LEADING-LENGTH-INFO-TYPE of a number is not supported");
        type.mLength = ELengthKind::eLeadingLength;
        // In this kind mBitLength is the width of the length prefix, not that of the value.
        type.mBitLength = static_cast<unsigned>(ReadCount(codedType.Child("BIT-LENGTH")));
        if (type.mBitLength == 0 || type.mBitLength > 32)
            codedType.Fail("a length prefix of " + std::to_string(type.mBitLength) +
                           " bits; expected 1 to 32");
        return type;
    }
    // Without a database the reference cannot be followed, so control passes on to the refusal of
    // unsupported kinds below.
    if (kind == "PARAM-LENGTH-INFO-TYPE" && pDatabase)
    {
        if (type.mBase == EBaseType::eInt32 || type.mBase == EBaseType::eFloat32 ||
            type.mBase == EBaseType::eFloat64)
            codedType.Fail("PARAM-LENGTH-INFO-TYPE of other than A_UINT32, a text or bytes is "
                           "not supported");
        const VOdxElement key = pDatabase->Resolve(codedType.Child("LENGTH-KEY-REF"), {"PARAM"});
        if (key.OptionalAttribute("xsi:type") != "LENGTH-KEY")
            codedType.Fail("LENGTH-KEY-REF names a PARAM of xsi:type " +
                           Quoted(key.OptionalAttribute("xsi:type")) + "; expected a LENGTH-KEY");
        type.mLength = ELengthKind::eParamLength;
        // The key is kept by its identity, which ties the type to that one PARAM even if another
        // one has the same short name.
        type.mLengthKey = key.Identity();
        return type;
    }
    if (kind != "MIN-MAX-LENGTH-TYPE")
        codedType.Fail("DIAG-CODED-TYPE of xsi:type " + Quoted(kind) + " is not supported");
    if (type.mBase <= EBaseType::eFloat64)
        codedType.Fail("MIN-MAX-LENGTH-TYPE of a number is not supported");
    type.mLength = ELengthKind::eMinMax;
    type.mMinLength = ReadCount(codedType.Child("MIN-LENGTH"));
    // Without MAX-LENGTH the optional stays empty, meaning no upper bound, and the comparison with
    // MIN-LENGTH below is skipped.
    if (const std::optional<VOdxElement> maxLength = codedType.OptionalChild("MAX-LENGTH"))
        type.mMaxLength = ReadCount(*maxLength);
    type.mTermination = ReadTermination(codedType);
    if (type.mMaxLength && *type.mMaxLength < type.mMinLength)
        codedType.Fail("MAX-LENGTH below MIN-LENGTH");
    return type;
}

// Integers and A_FLOAT32 of standard length may start inside a byte, at bits 0 to 7. Other types,
// and those of variable length, must start at bit 0.
void CheckBitPosition(const VCodedType& type, unsigned bit, const VOdxElement& place)
{
    if (bit > 7)
        place.Fail("BIT-POSITION " + std::to_string(bit) + "; expected 0 to 7");
    const bool bBits = IsIntegerType(type.mBase) || type.mBase == EBaseType::eFloat32;
    if (bit != 0 && (!bBits || type.IsVariableLength()))
        place.Fail("a BIT-POSITION for a value that is not an integer of a standard length is "
                   "not supported");
}

// Bytes are read as hex, texts are taken as they stand, and numbers must parse as the coded base
// type. Errors from the hex reader are raised again at the value's element.
VOdxAny ReadCodedValue(const VCodedType& type, const VOdxElement& value)
{
    const std::string text = value.Text();
    try
    {
        if (type.mBase == EBaseType::eBytes)
            return BytesOfHex(text);
        if (IsTextType(type.mBase))
            return text;
    }
    catch (const VCodingError& error)
    {
        value.Fail(error.mReason);
    }
    const std::optional<VOdxAny> number = ParseNumber(text, type.mBase);
    if (!number)
        value.Fail(Quoted(text) + " is not a value of its DIAG-CODED-TYPE");
    return *number;
}

std::shared_ptr<const VDop> VDopReader::Dop(const VOdxElement& element)
{
    // Parameters that refer to the same element share one VDop, held by shared_ptr.
    if (const auto* pKnown = mDops.Find(element))
        return *pKnown;
    auto pDop = std::make_shared<VDop>();
    pDop->mName = element.ShortName();
    pDop->mCoded = ReadCodedType(element.Child("DIAG-CODED-TYPE"), &mDatabase);
    pDop->mPhysical = BaseTypeOf(element.Child("PHYSICAL-TYPE"));
    // Takes the unfinished VDop, so mCoded and mPhysical must be set before this call.
    pDop->mCompu = ReadCompu(element.Child("COMPU-METHOD"), *pDop);
    pDop->mInternalConstraint = ReadConstraint(element.OptionalChild("INTERNAL-CONSTR"));
    pDop->mPhysicalConstraint = ReadConstraint(element.OptionalChild("PHYS-CONSTR"));
    if (const std::optional<VOdxElement> unitRef = element.OptionalChild("UNIT-REF"))
    {
        const VOdxElement unit = mDatabase.Resolve(*unitRef, {"UNIT"});
        const std::optional<VOdxElement> display = unit.OptionalChild("DISPLAY-NAME");
        // The display name is preferred; a unit without one is shown by its short name.
        pDop->mUnit = display ? display->Text() : unit.ShortName();
    }
    // Stored last: if a step above throws, no half-read VDop stays in the cache.
    return mDops.Keep(element, std::move(pDop));
}
