#include "DopReader.h"

#include <charconv>

#include "CodedValue.h"
#include "CodingError.h"
#include "HexText.h"
#include "NumberText.h"
#include "OdxNumber.h"

namespace
{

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

// Two's complement, ISO 8859-1, UTF-8 and UCS-2, as ODX has them by default, and BCD.
EIntegerEncoding ReadEncoding(const VOdxElement& element, EBaseType type)
{
    const std::string encoding = element.OptionalAttribute("BASE-TYPE-ENCODING");
    if (encoding.empty())
        return EIntegerEncoding::eBinary;
    if (type == EBaseType::eUInt32 && (encoding == "BCD-P" || encoding == "BCD-UP"))
        return encoding == "BCD-P" ? EIntegerEncoding::eBcdPacked : EIntegerEncoding::eBcdUnpacked;
    const bool bPlain = (type == EBaseType::eInt32 && encoding == "2C") ||
                        (type == EBaseType::eAscii && encoding == "ISO-8859-1") ||
                        (type == EBaseType::eUtf8 && encoding == "UTF-8") ||
                        (type == EBaseType::eUnicode2 && encoding == "UCS-2");
    if (!bPlain)
        element.Fail("BASE-TYPE-ENCODING " + Quoted(encoding) + " is not supported");
    return EIntegerEncoding::eBinary;
}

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

double ReadDouble(const VOdxElement& element)
{
    const std::string text = element.Text();
    if (!IsNumberOf(text, ENumberType::eFloat64))
        element.Fail(Quoted(text) + " is not a number");
    double value = 0;
    std::from_chars(text.data() + (text[0] == '+' ? 1 : 0), text.data() + text.size(), value);
    return value;
}

VLimit ReadLimit(const std::optional<VOdxElement>& limit)
{
    if (!limit)
        return VLimit{};
    const std::string type = limit->OptionalAttribute("INTERVAL-TYPE");
    if (type == "INFINITE")
        return VLimit{};
    if (!type.empty() && type != "CLOSED" && type != "OPEN")
        limit->Fail("INTERVAL-TYPE " + Quoted(type) + " is unknown");
    return VLimit{ReadDouble(*limit),
                  type == "OPEN" ? EIntervalType::eOpen : EIntervalType::eClosed};
}

std::vector<double> Coefficients(const VOdxElement& coefficients, const char* list)
{
    std::vector<double> values;
    if (const std::optional<VOdxElement> polynomial = coefficients.OptionalChild(list))
        for (const VOdxElement& value : polynomial->Children("V"))
            values.push_back(ReadDouble(value));
    return values;
}

void ReadLinear(const VOdxElement& scaleElement, VCompuScale& iopScale)
{
    const VOdxElement coefficients = scaleElement.Child("COMPU-RATIONAL-COEFFS");
    const std::vector<double> numerator = Coefficients(coefficients, "COMPU-NUMERATOR");
    const std::vector<double> denominator = Coefficients(coefficients, "COMPU-DENOMINATOR");
    if (numerator.size() != 2 || denominator.size() > 1)
        coefficients.Fail("a LINEAR scale needs two COMPU-NUMERATOR values and at most one "
                          "COMPU-DENOMINATOR value");
    iopScale.mNumerator0 = numerator[0];
    iopScale.mNumerator1 = numerator[1];
    iopScale.mDenominator = denominator.empty() ? 1 : denominator[0];
    if (iopScale.mNumerator1 == 0 || iopScale.mDenominator == 0)
        coefficients.Fail("a LINEAR scale with a factor or denominator of 0 cannot be inverted");
}

void ReadText(const VOdxElement& scaleElement, VCompuScale& iopScale)
{
    const std::optional<VOdxElement> constant = scaleElement.OptionalChild("COMPU-CONST");
    const std::optional<VOdxElement> text = constant ? constant->OptionalChild("VT") : std::nullopt;
    if (!text)
        scaleElement.Fail("a TEXTTABLE scale without COMPU-CONST/VT is not supported");
    iopScale.mText = text->Text();
    const std::optional<VOdxElement> inverse = scaleElement.OptionalChild("COMPU-INVERSE-VALUE");
    const std::optional<VOdxElement> inverseValue =
        inverse ? inverse->OptionalChild("V") : std::nullopt;
    if (inverse && !inverseValue)
        inverse->Fail("COMPU-INVERSE-VALUE without V is not supported");
    if (inverseValue)
        iopScale.mInverse = ReadDouble(*inverseValue);
    else if (iopScale.mLower.mType != EIntervalType::eClosed)
        scaleElement.Fail("a TEXTTABLE scale needs a closed LOWER-LIMIT or a "
                          "COMPU-INVERSE-VALUE to encode its text");
    else
        iopScale.mInverse = iopScale.mLower.mValue;
}

VCompuMethod ReadCompu(const VOdxElement& method, const VDop& dop)
{
    VCompuMethod compu;
    const std::string category = method.Child("CATEGORY").Text();
    const bool bNumbers = dop.mCoded.mBase <= EBaseType::eFloat64;
    const bool bPhysNumbers = dop.mPhysical <= EBaseType::eFloat64;
    if (category == "IDENTICAL")
    {
        const bool bSameKind = bNumbers
                                   ? bPhysNumbers
                                   : (IsTextType(dop.mCoded.mBase) && IsTextType(dop.mPhysical)) ||
                                         dop.mCoded.mBase == dop.mPhysical;
        if (!bSameKind)
            method.Fail("IDENTICAL between coded and physical types of different kinds");
        return compu;
    }
    const bool bLinear = category == "LINEAR" || category == "SCALE-LINEAR";
    if (!bLinear && category != "TEXTTABLE")
        method.Fail("COMPU-METHOD of CATEGORY " + Quoted(category) + " is not supported");
    compu.mCategory = category == "LINEAR"         ? ECompuCategory::eLinear
                      : category == "SCALE-LINEAR" ? ECompuCategory::eScaleLinear
                                                   : ECompuCategory::eTextTable;
    if (bLinear && !(bNumbers && bPhysNumbers))
        method.Fail(category + " between types that are not numbers");
    if (!bLinear && !IsIntegerType(dop.mCoded.mBase))
        method.Fail("TEXTTABLE of a coded value that is no integer is not supported");
    const VOdxElement toPhysical = method.Child("COMPU-INTERNAL-TO-PHYS");
    for (const VOdxElement& scaleElement : toPhysical.Items("COMPU-SCALES", "COMPU-SCALE"))
    {
        VCompuScale scale;
        scale.mLower = ReadLimit(scaleElement.OptionalChild("LOWER-LIMIT"));
        const std::optional<VOdxElement> upper = scaleElement.OptionalChild("UPPER-LIMIT");
        // A text's scale without an upper limit is the lower limit's value alone.
        scale.mUpper = bLinear || upper ? ReadLimit(upper) : scale.mLower;
        if (bLinear)
            ReadLinear(scaleElement, scale);
        else
            ReadText(scaleElement, scale);
        compu.mScales.push_back(scale);
    }
    if (compu.mScales.empty() || (category == "LINEAR" && compu.mScales.size() != 1))
        toPhysical.Fail(category + " with " + std::to_string(compu.mScales.size()) +
                        " COMPU-SCALEs; expected " + (category == "LINEAR" ? "one" : "some"));
    if (const std::optional<VOdxElement> fallback = toPhysical.OptionalChild("COMPU-DEFAULT-VALUE"))
    {
        const std::optional<VOdxElement> text = fallback->OptionalChild("VT");
        if (!text || bLinear)
            fallback->Fail("COMPU-DEFAULT-VALUE is supported as a text of a TEXTTABLE only");
        compu.mDefaultText = text->Text();
    }
    return compu;
}

std::optional<VConstraint> ReadConstraint(const std::optional<VOdxElement>& element)
{
    if (!element)
        return std::nullopt;
    VConstraint constraint;
    constraint.mLower = ReadLimit(element->OptionalChild("LOWER-LIMIT"));
    constraint.mUpper = ReadLimit(element->OptionalChild("UPPER-LIMIT"));
    for (const VOdxElement& scale : element->Items("SCALE-CONSTRS", "SCALE-CONSTR"))
    {
        const std::string validity = scale.Attribute("VALIDITY");
        if (validity == "VALID")
            continue;
        if (validity != "NOT-VALID" && validity != "NOT-DEFINED" && validity != "NOT-AVAILABLE")
            scale.Fail("VALIDITY " + Quoted(validity) +
                       " is unknown; expected VALID, NOT-VALID, NOT-DEFINED or NOT-AVAILABLE");
        const std::optional<VOdxElement> upper = scale.OptionalChild("UPPER-LIMIT");
        VInvalidRange range{ReadLimit(scale.OptionalChild("LOWER-LIMIT")), {}, validity};
        // A range without an upper limit is its lower limit alone.
        range.mUpper = upper ? ReadLimit(upper) : range.mLower;
        constraint.mInvalid.push_back(range);
    }
    return constraint;
}

} // namespace

std::size_t ReadCount(const VOdxElement& element)
{
    const std::optional<std::uint64_t> value = UnsignedValue(element.Text());
    if (!value || *value > 0xFFFFFFFFu)
        element.Fail(Quoted(element.Text()) + " is not a whole number of at most 32 bits");
    return static_cast<std::size_t>(*value);
}

VCodedType ReadCodedType(const VOdxElement& codedType)
{
    VCodedType type;
    type.mBase = BaseTypeOf(codedType);
    type.mEncoding = ReadEncoding(codedType, type.mBase);
    type.mbHighLow = ReadBoolean(codedType, "IS-HIGHLOW-BYTE-ORDER", true);
    const std::string kind = codedType.OptionalAttribute("xsi:type");
    if (kind == "STANDARD-LENGTH-TYPE")
    {
        type.mBitLength = static_cast<unsigned>(ReadCount(codedType.Child("BIT-LENGTH")));
        if (const std::optional<VOdxElement> mask = codedType.OptionalChild("BIT-MASK"))
            type.mBitMask = ReadBitMask(*mask);
        if (ReadBoolean(codedType, "CONDENSED", false))
            codedType.Fail("CONDENSED bit masks are not supported");
        CheckStandardLength(type, codedType);
        return type;
    }
    if (kind == "LEADING-LENGTH-INFO-TYPE")
    {
        if (type.mBase <= EBaseType::eFloat64)
            codedType.Fail("LEADING-LENGTH-INFO-TYPE of a number is not supported");
        type.mLength = ELengthKind::eLeadingLength;
        type.mBitLength = static_cast<unsigned>(ReadCount(codedType.Child("BIT-LENGTH")));
        if (type.mBitLength == 0 || type.mBitLength > 32)
            codedType.Fail("a length prefix of " + std::to_string(type.mBitLength) +
                           " bits; expected 1 to 32");
        return type;
    }
    if (kind != "MIN-MAX-LENGTH-TYPE")
        codedType.Fail("DIAG-CODED-TYPE of xsi:type " + Quoted(kind) + " is not supported");
    if (type.mBase <= EBaseType::eFloat64)
        codedType.Fail("MIN-MAX-LENGTH-TYPE of a number is not supported");
    type.mLength = ELengthKind::eMinMax;
    type.mMinLength = ReadCount(codedType.Child("MIN-LENGTH"));
    if (const std::optional<VOdxElement> maxLength = codedType.OptionalChild("MAX-LENGTH"))
        type.mMaxLength = ReadCount(*maxLength);
    type.mTermination = ReadTermination(codedType);
    if (type.mMaxLength && *type.mMaxLength < type.mMinLength)
        codedType.Fail("MAX-LENGTH below MIN-LENGTH");
    return type;
}

void CheckBitPosition(const VCodedType& type, unsigned bit, const VOdxElement& place)
{
    if (bit > 7)
        place.Fail("BIT-POSITION " + std::to_string(bit) + "; expected 0 to 7");
    const bool bBits = IsIntegerType(type.mBase) || type.mBase == EBaseType::eFloat32;
    if (bit != 0 && (!bBits || type.IsVariableLength()))
        place.Fail("a BIT-POSITION for a value that is not an integer of a standard length is "
                   "not supported");
}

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
    if (const auto* pKnown = mDops.Find(element))
        return *pKnown;
    auto pDop = std::make_shared<VDop>();
    pDop->mName = element.ShortName();
    pDop->mCoded = ReadCodedType(element.Child("DIAG-CODED-TYPE"));
    pDop->mPhysical = BaseTypeOf(element.Child("PHYSICAL-TYPE"));
    pDop->mCompu = ReadCompu(element.Child("COMPU-METHOD"), *pDop);
    pDop->mInternalConstraint = ReadConstraint(element.OptionalChild("INTERNAL-CONSTR"));
    pDop->mPhysicalConstraint = ReadConstraint(element.OptionalChild("PHYS-CONSTR"));
    if (const std::optional<VOdxElement> unitRef = element.OptionalChild("UNIT-REF"))
    {
        const VOdxElement unit = mDatabase.Resolve(*unitRef, {"UNIT"});
        const std::optional<VOdxElement> display = unit.OptionalChild("DISPLAY-NAME");
        pDop->mUnit = display ? display->Text() : unit.ShortName();
    }
    return mDops.Keep(element, std::move(pDop));
}
