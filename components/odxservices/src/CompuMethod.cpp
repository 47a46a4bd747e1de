/*
 * Converts values between the coded and the physical side of a DOP through its compu method, and
 * checks numbers against constraints. PhysicalOf picks a scale by the coded value and computes
 * forwards. InternalOf goes back by inverting the line, the interpolation or the text, or through
 * the separate scales in mInverse for rational functions. ParsePhysical turns text into the
 * physical value that InternalOf takes. The arithmetic runs in double, and NumberAs then brings
 * whole results into the integer alternative that the type calls for. No state is kept between
 * calls.
 */
#include "CompuMethod.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>

#include "CodedValue.h"
#include "CodingError.h"
#include "HexText.h"
#include "NumberText.h"

namespace
{

// Relies on the number alternatives being the first three of the variant; moving or inserting an
// alternative there changes what counts as a number.
bool IsNumber(const VOdxAny& value)
{
    return value.index() <= 2;
}

double AsDouble(const VOdxAny& value)
{
    if (const auto* pUnsigned = std::get_if<std::uint64_t>(&value))
        return static_cast<double>(*pUnsigned);
    if (const auto* pSigned = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*pSigned);
    if (const auto* pDouble = std::get_if<double>(&value))
        return *pDouble;
    // Texts and bytes end up here. FailCoding is declared noreturn, so no return has to follow it.
    FailCoding("expected a number");
}

bool Within(const VCompuScale& scale, double value)
{
    return WithinLimits(scale.mLower, scale.mUpper, value);
}

std::string LimitText(const VLimit& limit, const char* infinite)
{
    // An infinite limit has no number to show, so the caller's word stands in for it. An open
    // limit of 10 reads "10 (open)", a closed one just "10".
    if (limit.mType == EIntervalType::eInfinite)
        return infinite;
    return NumberText(limit.mValue) + (limit.mType == EIntervalType::eOpen ? " (open)" : "");
}

// A number as a value of the numeric type, exactly or not at all.
VOdxAny NumberAs(EBaseType type, const VOdxAny& number)
{
    if (type == EBaseType::eFloat32 || type == EBaseType::eFloat64)
        return AsDouble(number);
    if (const auto* pDouble = std::get_if<double>(&number))
    {
        // The bound lies below 2^53, so a double within it holds a whole number exactly and the
        // casts below stay within 64 bits. NaN and infinities must fail before those casts, which
        // are undefined for them. 12.0 passes, while 12.5 is refused rather than cut to 12.
        if (!std::isfinite(*pDouble) || std::trunc(*pDouble) != *pDouble ||
            std::fabs(*pDouble) > 9.0e15)
            FailCoding(NumberText(number) + " is not an integer");
        // The whole number goes through NumberAs again as an integer, so the sign checks below
        // apply to it too: -5.0 becomes the signed -5, which eInt32 takes and eUInt32 refuses.
        if (*pDouble < 0)
            return NumberAs(type, static_cast<std::int64_t>(*pDouble));
        return NumberAs(type, static_cast<std::uint64_t>(*pDouble));
    }
    if (const auto* pSigned = std::get_if<std::int64_t>(&number))
    {
        if (type == EBaseType::eInt32)
            return *pSigned;
        if (*pSigned < 0)
            FailCoding(std::to_string(*pSigned) + " is out of range: expected no negative value");
        return static_cast<std::uint64_t>(*pSigned);
    }
    const std::uint64_t value = std::get<std::uint64_t>(number);
    if (type == EBaseType::eUInt32)
        return value;
    // Above INT64_MAX no int64_t equals the value, so it is refused before the cast could change
    // it.
    if (value > static_cast<std::uint64_t>(INT64_MAX))
        FailCoding(std::to_string(value) + " is out of range");
    return static_cast<std::int64_t>(value);
}

// A computed physical number: an integer type keeps it as an integer where it is one.
VOdxAny ComputedPhysical(EBaseType type, double value)
{
    // A result with a fraction stays a double even for an integer type: 2.5 is returned as 2.5,
    // not rounded. A whole result goes through NumberAs, so -3 for eUInt32 throws.
    if (IsIntegerType(type) && std::isfinite(value) && std::trunc(value) == value &&
        std::fabs(value) <= 9.0e15)
        return NumberAs(type, value);
    return value;
}

double Polynomial(const std::vector<double>& coefficients, double x)
{
    // Horner's scheme, from the highest power down; the index of a coefficient is its power of x.
    // For {1, 2, 3} at x = 2 the value runs 3, 8, 17, which is 1 + 2*2 + 3*4. An empty list gives
    // 0.
    double value = 0;
    for (auto it = coefficients.rbegin(); it != coefficients.rend(); ++it)
        value = value * x + *it;
    return value;
}

// The quotient of the scale's polynomials at x.
double Rational(const VCompuScale& scale, double x)
{
    const double denominator = Polynomial(scale.mDenominators, x);
    if (denominator == 0)
        FailCoding("the COMPU-DENOMINATOR is 0 at " + NumberText(x));
    return Polynomial(scale.mNumerators, x) / denominator;
}

// A computed internal value, rounded to the integer an integer coding holds.
VOdxAny RoundedInternal(EBaseType coded, double internal, double physical)
{
    if (!IsIntegerType(coded))
        return internal;
    // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3. The physical value is
    // passed in for the message alone, since that is the number the caller knows.
    const double rounded = std::round(internal);
    if (std::fabs(rounded) > 9.0e15)
        FailCoding(NumberText(physical) + " is out of range");
    return NumberAs(coded, rounded);
}

// The internal value of a LINEAR scale: the inverse of its line.
VOdxAny LinearInternal(const VCompuScale& scale, EBaseType coded, double physical)
{
    // The line is physical = (n0 + n1 * internal) / d0, solved here for internal. With numerators
    // {-40, 0.5} and denominator 1, physical 10 gives (10 * 1 + 40) / 0.5 = 100. ReadRational
    // refuses a LINEAR scale where n1 or d0 is 0 or n1 is absent.
    const double internal =
        (physical * scale.mDenominators[0] - scale.mNumerators[0]) / scale.mNumerators[1];
    return RoundedInternal(coded, internal, physical);
}

// Between two points of TAB-INTP, the value at x of the line through them; a and b are the
// points' coordinates as (from, to).
double Between(double from0, double to0, double from1, double to1, double x)
{
    // The two from values must differ, or this divides by zero. ReadPoints ensures that for coded
    // values by demanding rising limits; InverseInterpolated skips the segments where it does not
    // hold for physical ones.
    return to0 + (to1 - to0) * (x - from0) / (from1 - from0);
}

double Interpolated(const std::vector<VCompuScale>& points, double internal)
{
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        const VCompuScale& a = points[i];
        const VCompuScale& b = points[i + 1];
        // Both ends belong to the segment, so an inner point is answered by the earlier of its two
        // segments. With points 0 to 0, 10 to 100 and 20 to 120, a coded 15 gives 100 + 20 * 5 /
        // 10 = 110.
        if (internal >= a.mLower.mValue && internal <= b.mLower.mValue)
            return Between(a.mLower.mValue, a.mPoint, b.mLower.mValue, b.mPoint, internal);
    }
    FailCoding("the coded value " + NumberText(internal) + " lies outside the TAB-INTP points");
}

// The internal value whose interpolation gives the physical one, if exactly one segment does.
double InverseInterpolated(const std::vector<VCompuScale>& points, double physical)
{
    std::optional<double> found;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        const VCompuScale& a = points[i];
        const VCompuScale& b = points[i + 1];
        // The physical values may rise or fall along a segment, as only the coded ones are kept in
        // order, so both directions are tested.
        const bool bIn = (physical >= a.mPoint && physical <= b.mPoint) ||
                         (physical <= a.mPoint && physical >= b.mPoint);
        // A flat segment gives the same physical value throughout, so it names no single coded
        // value and would make Between divide by zero.
        if (!bIn || a.mPoint == b.mPoint)
            continue;
        const double internal =
            Between(a.mPoint, a.mLower.mValue, b.mPoint, b.mLower.mValue, physical);
        // All segments are searched, because the curve may turn back. With points 0 to 0, 10 to
        // 100 and 20 to 0, physical 50 comes from both 5 and 15 and is refused, while 100 is found
        // twice as the shared point 10 and passes.
        if (found && *found != internal)
            FailCoding(NumberText(physical) + " is given by several coded values of TAB-INTP");
        found = internal;
    }
    if (!found)
        FailCoding(NumberText(physical) + " is out of range: no TAB-INTP segment gives it");
    return *found;
}

std::string TextsOf(const VCompuMethod& compu)
{
    std::string texts;
    for (const VCompuScale& scale : compu.mScales)
        texts += (texts.empty() ? "" : ", ") + ('"' + scale.mText + '"');
    return texts;
}

} // namespace

bool WithinLimits(const VLimit& lower, const VLimit& upper, double value)
{
    // The mValue of an infinite limit is not looked at. NaN fails any comparison, so it passes
    // only when both limits are infinite.
    const bool bAboveLower =
        lower.mType == EIntervalType::eInfinite ||
        (lower.mType == EIntervalType::eClosed ? value >= lower.mValue : value > lower.mValue);
    const bool bBelowUpper =
        upper.mType == EIntervalType::eInfinite ||
        (upper.mType == EIntervalType::eClosed ? value <= upper.mValue : value < upper.mValue);
    return bAboveLower && bBelowUpper;
}

void CheckConstraint(const std::optional<VConstraint>& constraint, const VOdxAny& value,
                     const char* name)
{
    if (!constraint || !IsNumber(value))
        return;
    const double number = AsDouble(value);
    if (!WithinLimits(constraint->mLower, constraint->mUpper, number))
        FailCoding(NumberText(value) + " is out of range: expected " +
                   LimitText(constraint->mLower, "any") + " to " +
                   LimitText(constraint->mUpper, "any") + " by the " + name);
    // These ranges can lie inside the limits checked above. With limits 0 to 255 and a
    // NOT-AVAILABLE range of 255 alone, 255 passes the first check and is refused here, with the
    // validity in the message.
    for (const VInvalidRange& range : constraint->mInvalid)
        if (WithinLimits(range.mLower, range.mUpper, number))
            FailCoding(NumberText(value) + " is " + range.mValidity + " by the " + name);
}

VOdxAny PhysicalOf(const VDop& dop, const VOdxAny& internal)
{
    const VCompuMethod& compu = dop.mCompu;
    switch (compu.mCategory)
    {
    case ECompuCategory::eIdentical:
        // Numbers may still change their kind, for example from a coded integer to a physical
        // float; texts and bytes pass through unchanged.
        return IsNumber(internal) ? NumberAs(dop.mPhysical, internal) : internal;
    case ECompuCategory::eLinear:
    case ECompuCategory::eScaleLinear:
    case ECompuCategory::eRatFunc:
    case ECompuCategory::eScaleRatFunc:
        // The first scale that holds the coded value wins, so the order of mScales decides where
        // two scales share a limit.
        for (const VCompuScale& scale : compu.mScales)
            if (Within(scale, AsDouble(internal)))
                return ComputedPhysical(dop.mPhysical, Rational(scale, AsDouble(internal)));
        FailCoding("the coded value " + NumberText(internal) + " lies in no COMPU-SCALE");
    case ECompuCategory::eTabIntp:
        return ComputedPhysical(dop.mPhysical, Interpolated(compu.mScales, AsDouble(internal)));
    case ECompuCategory::eTextTable:
        for (const VCompuScale& scale : compu.mScales)
            if (Within(scale, AsDouble(internal)))
                return scale.mText;
        // Consulted after the scales, so it covers only values that none of them holds. InternalOf
        // does not look at it: the default text can be encoded only if a scale carries the same
        // text.
        if (compu.mDefaultText)
            return *compu.mDefaultText;
        FailCoding("the coded value " + NumberText(internal) + " has no text");
    }
    FailCoding("unknown compu method");
}

VOdxAny InternalOf(const VDop& dop, const VOdxAny& physical)
{
    const VCompuMethod& compu = dop.mCompu;
    const EBaseType coded = dop.mCoded.mBase;
    switch (compu.mCategory)
    {
    case ECompuCategory::eIdentical:
        return IsNumber(physical) ? NumberAs(coded, physical) : physical;
    case ECompuCategory::eLinear:
    case ECompuCategory::eScaleLinear:
        for (const VCompuScale& scale : compu.mScales)
        {
            // The limits of these scales bound the coded value, so the line has to be inverted
            // before they can be checked. The check sees the rounded number: with factor 0.5 and
            // an upper limit of 10, physical 5.2 gives 10.4, rounds to 10 and is accepted.
            const VOdxAny internal = LinearInternal(scale, coded, AsDouble(physical));
            if (Within(scale, AsDouble(internal)))
                return internal;
        }
        FailCoding(NumberText(physical) + " is out of range: no COMPU-SCALE gives it");
    case ECompuCategory::eRatFunc:
    case ECompuCategory::eScaleRatFunc:
        // A quotient of polynomials is not inverted here; encoding depends on the inverse scales
        // that the data supplies.
        if (compu.mInverse.empty())
            FailCoding("a " +
                       std::string(compu.mCategory == ECompuCategory::eRatFunc ? "RAT-FUNC"
                                                                               : "SCALE-RAT-FUNC") +
                       " without COMPU-PHYS-TO-INTERNAL cannot be encoded");
        // Unlike the scales in mScales, these are bounded by the physical value, so the limits are
        // checked before computing.
        for (const VCompuScale& scale : compu.mInverse)
            if (Within(scale, AsDouble(physical)))
                return RoundedInternal(coded, Rational(scale, AsDouble(physical)),
                                       AsDouble(physical));
        FailCoding(NumberText(physical) + " is out of range: no COMPU-SCALE of "
                                          "COMPU-PHYS-TO-INTERNAL gives it");
    case ECompuCategory::eTabIntp:
        return RoundedInternal(coded, InverseInterpolated(compu.mScales, AsDouble(physical)),
                               AsDouble(physical));
    case ECompuCategory::eTextTable:
    {
        // The value must hold a string, as ParsePhysical returns for a TEXTTABLE; std::get throws
        // its own exception otherwise.
        const std::string& text = std::get<std::string>(physical);
        // Where several scales share a text, the first one gives the coded value.
        for (const VCompuScale& scale : compu.mScales)
            if (scale.mText == text)
                return NumberAs(coded, scale.mInverse);
        FailCoding("unknown text \"" + text + "\"; expected one of " + TextsOf(compu));
    }
    }
    FailCoding("unknown compu method");
}

VOdxAny ParsePhysical(const VDop& dop, const std::string& text)
{
    // A TEXTTABLE takes text whatever the physical type says, so this test comes before the number
    // parsing. The text is not looked up yet; InternalOf refuses an unknown one.
    if (dop.mCompu.mCategory == ECompuCategory::eTextTable || IsTextType(dop.mPhysical))
        return text;
    if (dop.mPhysical == EBaseType::eBytes)
        return BytesOfHex(text);
    const std::optional<VOdxAny> number = ParseNumber(text, dop.mPhysical);
    if (!number)
        FailCoding("\"" + text + "\" is of the wrong type: expected " +
                   (dop.mPhysical == EBaseType::eUInt32  ? "an unsigned integer"
                    : dop.mPhysical == EBaseType::eInt32 ? "an integer"
                                                         : "a number"));
    return *number;
}
