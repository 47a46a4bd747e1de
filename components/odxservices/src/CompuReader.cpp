/*
 * Builds the VCompuMethod and VConstraint structures that the conversion functions work on from
 * their ODX elements. ReadCompu checks that the category suits the coded and physical types, then
 * hands each scale to ReadRational or ReadText, or the whole table to ReadPoints. It takes those
 * types from the DOP, so they must be filled in before the call. Checks made here, such as a
 * nonzero factor and rising points, are what lets the conversion divide and index without testing
 * again. Code after a Fail call counts on that call not returning.
 */
#include "CompuReader.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "CodedValue.h"
#include "OdxNumber.h"

namespace
{

// The values keep their order in the data, since the position of each is its power of x. A missing
// list gives an empty vector, which the caller tells apart from given values.
std::vector<double> Coefficients(const VOdxElement& coefficients, const char* list)
{
    std::vector<double> values;
    if (const std::optional<VOdxElement> polynomial = coefficients.OptionalChild(list))
        for (const VOdxElement& value : polynomial->Children("V"))
            values.push_back(ReadNumber(value));
    return values;
}

// The coefficients of a LINEAR or RAT-FUNC scale.
void ReadRational(const VOdxElement& scaleElement, bool bLinear, VCompuScale& iopScale)
{
    const VOdxElement coefficients = scaleElement.Child("COMPU-RATIONAL-COEFFS");
    iopScale.mNumerators = Coefficients(coefficients, "COMPU-NUMERATOR");
    std::vector<double> denominators = Coefficients(coefficients, "COMPU-DENOMINATOR");
    // Without COMPU-DENOMINATOR values the scale keeps the denominators it was constructed with.
    // Overwriting them with an empty list would make the quotient divide by 0 and leave no element
    // 0 to read below.
    if (!denominators.empty())
        iopScale.mDenominators = denominators;
    if (iopScale.mNumerators.empty())
        coefficients.Fail("COMPU-RATIONAL-COEFFS without COMPU-NUMERATOR values");
    if (!bLinear)
        return;
    // LinearInternal indexes numerator 1 and denominator 0 directly, so the counts are settled
    // here. The local list is tested, as it tells what the data gave rather than the default.
    // Numerators {-40, 1} without a denominator pass.
    if (iopScale.mNumerators.size() != 2 || denominators.size() > 1)
        coefficients.Fail("a LINEAR scale needs two COMPU-NUMERATOR values and at most one "
                          "COMPU-DENOMINATOR value");
    // Encoding divides by the factor and decoding by the denominator, so a 0 in either is refused
    // while reading and not at the first value.
    if (iopScale.mNumerators[1] == 0 || iopScale.mDenominators[0] == 0)
        coefficients.Fail("a LINEAR scale with a factor or denominator of 0 cannot be inverted");
}

// The lower limit of the scale must already be read, because it may serve as the value that
// encodes the text.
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
    // An explicit inverse value takes precedence. Otherwise the closed lower limit is used: a
    // scale from 1 to 3 decodes 1, 2 and 3 to its text and encodes the text as 1. An open limit
    // lies outside its own scale and an infinite one has no number, so neither can serve.
    if (inverseValue)
        iopScale.mInverse = ReadNumber(*inverseValue);
    else if (iopScale.mLower.mType != EIntervalType::eClosed)
        scaleElement.Fail("a TEXTTABLE scale needs a closed LOWER-LIMIT or a "
                          "COMPU-INVERSE-VALUE to encode its text");
    else
        iopScale.mInverse = iopScale.mLower.mValue;
}

// TAB-INTP's points: each scale's LOWER-LIMIT and the COMPU-CONST/V there, in rising order.
std::vector<VCompuScale> ReadPoints(const VOdxElement& toPhysical)
{
    std::vector<VCompuScale> points;
    for (const VOdxElement& scaleElement : toPhysical.Items("COMPU-SCALES", "COMPU-SCALE"))
    {
        VCompuScale point;
        point.mLower = ReadLimit(scaleElement.Child("LOWER-LIMIT"));
        point.mPoint = ReadNumber(scaleElement.Child("COMPU-CONST").Child("V"));
        // Written as a negated comparison so that equal limits fail like falling ones: 0, 10, 10
        // is refused at the third point. Between would otherwise divide by a width of 0.
        if (!points.empty() && !(point.mLower.mValue > points.back().mLower.mValue))
            scaleElement.Fail("TAB-INTP points out of order; expected rising LOWER-LIMITs");
        points.push_back(point);
    }
    // Interpolation needs at least one segment, hence two points.
    if (points.size() < 2)
        toPhysical.Fail("TAB-INTP with fewer than two points");
    return points;
}

} // namespace

double ReadNumber(const VOdxElement& element)
{
    const std::string text = element.Text();
    if (!IsNumberOf(text, ENumberType::eFloat64))
        element.Fail(Quoted(text) + " is not a number");
    double value = 0;
    // std::from_chars takes no leading plus sign, so it is skipped: "+1.5" is parsed from the 1.
    // The function ignores the locale, so a decimal comma set elsewhere does not affect the data.
    std::from_chars(text.data() + (text[0] == '+' ? 1 : 0), text.data() + text.size(), value);
    return value;
}

VLimit ReadLimit(const std::optional<VOdxElement>& limit)
{
    // A default VLimit stands for no bound, so a missing limit and an INFINITE one come out alike.
    // Any text in an INFINITE element is not read.
    if (!limit)
        return VLimit{};
    const std::string type = limit->OptionalAttribute("INTERVAL-TYPE");
    if (type == "INFINITE")
        return VLimit{};
    if (!type.empty() && type != "CLOSED" && type != "OPEN")
        limit->Fail("INTERVAL-TYPE " + Quoted(type) + " is unknown");
    // A limit without INTERVAL-TYPE counts as closed.
    return VLimit{ReadNumber(*limit),
                  type == "OPEN" ? EIntervalType::eOpen : EIntervalType::eClosed};
}

VCompuMethod ReadCompu(const VOdxElement& method, const VDop& dop)
{
    VCompuMethod compu;
    const std::string category = method.Child("CATEGORY").Text();
    // Relies on EBaseType listing the number types up to eFloat64 ahead of the texts and bytes; a
    // new type has to go on the right side of it.
    const bool bNumbers = dop.mCoded.mBase <= EBaseType::eFloat64;
    const bool bPhysNumbers = dop.mPhysical <= EBaseType::eFloat64;
    if (category == "IDENTICAL")
    {
        // Numbers go with any number type and texts with any text type, while other types must be
        // equal. Coded eUInt32 with physical eFloat64 passes, since NumberAs converts it; eBytes
        // with a text type fails.
        const bool bSameKind = bNumbers
                                   ? bPhysNumbers
                                   : (IsTextType(dop.mCoded.mBase) && IsTextType(dop.mPhysical)) ||
                                         dop.mCoded.mBase == dop.mPhysical;
        if (!bSameKind)
            method.Fail("IDENTICAL between coded and physical types of different kinds");
        return compu;
    }
    const std::pair<const char*, ECompuCategory> kCategories[] = {
        {"LINEAR", ECompuCategory::eLinear},
        {"SCALE-LINEAR", ECompuCategory::eScaleLinear},
        {"TEXTTABLE", ECompuCategory::eTextTable},
        {"RAT-FUNC", ECompuCategory::eRatFunc},
        {"SCALE-RAT-FUNC", ECompuCategory::eScaleRatFunc},
        {"TAB-INTP", ECompuCategory::eTabIntp}};
    const auto known =
        std::find_if(std::begin(kCategories), std::end(kCategories),
                     [&category](const auto& entry) { return category == entry.first; });
    if (known == std::end(kCategories))
        method.Fail("COMPU-METHOD of CATEGORY " + Quoted(category) + " is not supported");
    compu.mCategory = known->second;
    const bool bText = compu.mCategory == ECompuCategory::eTextTable;
    const bool bLinear = compu.mCategory == ECompuCategory::eLinear ||
                         compu.mCategory == ECompuCategory::eScaleLinear;
    // These categories compute in double, and AsDouble would throw for each text or bytes value.
    if (!bText && !(bNumbers && bPhysNumbers))
        method.Fail(category + " between types that are not numbers");
    if (bText && !IsIntegerType(dop.mCoded.mBase))
        method.Fail("TEXTTABLE of a coded value that is no integer is not supported");
    if (compu.mCategory == ECompuCategory::eTabIntp)
    {
        // TAB-INTP has points instead of ranges and is read apart from the other categories.
        // Returning here leaves mInverse empty, which suits InternalOf, as it interpolates the
        // same points backwards.
        compu.mScales = ReadPoints(method.Child("COMPU-INTERNAL-TO-PHYS"));
        return compu;
    }
    const VOdxElement toPhysical = method.Child("COMPU-INTERNAL-TO-PHYS");
    for (const VOdxElement& scaleElement : toPhysical.Items("COMPU-SCALES", "COMPU-SCALE"))
    {
        VCompuScale scale;
        // Both limits are set before the branch below, since ReadText falls back on the lower one.
        scale.mLower = ReadLimit(scaleElement.OptionalChild("LOWER-LIMIT"));
        const std::optional<VOdxElement> upper = scaleElement.OptionalChild("UPPER-LIMIT");
        // A text's scale without an upper limit is the lower limit's value alone.
        scale.mUpper = !bText || upper ? ReadLimit(upper) : scale.mLower;
        if (bText)
            ReadText(scaleElement, scale);
        else
            ReadRational(scaleElement, bLinear, scale);
        // The order of the data is kept, because the conversion takes the first scale that
        // matches.
        compu.mScales.push_back(scale);
    }
    // Only the two SCALE- categories and TEXTTABLE may have several scales; each category here
    // needs at least one.
    const bool bOne = category == "LINEAR" || category == "RAT-FUNC";
    if (compu.mScales.empty() || (bOne && compu.mScales.size() != 1))
        toPhysical.Fail(category + " with " + std::to_string(compu.mScales.size()) +
                        " COMPU-SCALEs; expected " + (bOne ? "one" : "some"));
    // Inverse scales are kept for the rational categories alone. A line is inverted from its own
    // coefficients and a text from its mInverse value, so for those the element has no effect.
    if (const std::optional<VOdxElement> toInternal =
            method.OptionalChild("COMPU-PHYS-TO-INTERNAL"))
        for (const VOdxElement& scaleElement : toInternal->Items("COMPU-SCALES", "COMPU-SCALE"))
            if (!bText && !bLinear)
            {
                VCompuScale scale;
                // In this direction the limits bound the physical value, which is how InternalOf
                // checks them.
                scale.mLower = ReadLimit(scaleElement.OptionalChild("LOWER-LIMIT"));
                scale.mUpper = ReadLimit(scaleElement.OptionalChild("UPPER-LIMIT"));
                ReadRational(scaleElement, false, scale);
                compu.mInverse.push_back(scale);
            }
    // Decoding returns this text for a coded integer that no scale holds. The other categories
    // have no use for a fallback, so it is refused there rather than dropped silently.
    if (const std::optional<VOdxElement> fallback = toPhysical.OptionalChild("COMPU-DEFAULT-VALUE"))
    {
        const std::optional<VOdxElement> text = fallback->OptionalChild("VT");
        if (!text || !bText)
            fallback->Fail("COMPU-DEFAULT-VALUE is supported as a text of a TEXTTABLE only");
        compu.mDefaultText = text->Text();
    }
    return compu;
}

std::optional<VConstraint> ReadConstraint(const std::optional<VOdxElement>& element)
{
    // No element means no constraint, and CheckConstraint then accepts every value.
    if (!element)
        return std::nullopt;
    VConstraint constraint;
    constraint.mLower = ReadLimit(element->OptionalChild("LOWER-LIMIT"));
    constraint.mUpper = ReadLimit(element->OptionalChild("UPPER-LIMIT"));
    for (const VOdxElement& scale : element->Items("SCALE-CONSTRS", "SCALE-CONSTR"))
    {
        const std::string validity = scale.Attribute("VALIDITY");
        // A VALID range bars nothing, so it is left out; mInvalid holds just the ranges that
        // CheckConstraint refuses.
        if (validity == "VALID")
            continue;
        if (validity != "NOT-VALID" && validity != "NOT-DEFINED" && validity != "NOT-AVAILABLE")
            scale.Fail("VALIDITY " + Quoted(validity) +
                       " is unknown; expected VALID, NOT-VALID, NOT-DEFINED or NOT-AVAILABLE");
        const std::optional<VOdxElement> upper = scale.OptionalChild("UPPER-LIMIT");
        // The upper limit starts empty and is set below, once it is known whether the data has
        // one. The validity word is kept as written, because it becomes part of the error message.
        // A lower limit of 255 alone thus bars exactly 255.
        VInvalidRange range{ReadLimit(scale.OptionalChild("LOWER-LIMIT")), {}, validity};
        // A range without an upper limit is its lower limit alone.
        range.mUpper = upper ? ReadLimit(upper) : range.mLower;
        constraint.mInvalid.push_back(range);
    }
    return constraint;
}
