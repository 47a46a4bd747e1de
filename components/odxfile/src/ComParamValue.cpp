/*
 * Turns the parameter values of ODX elements into text and, for complex parameters, into lists of
 * named members. ValueOf reads the value given at a reference and DefaultOf the one in the
 * definition; both go through Complex and Entry for structured values and through SimpleText for
 * plain ones. Complex parameters may nest, so these methods call each other until they reach
 * simple members. The texts made are charged to the database as they arise, and malformed data is
 * reported through Fail at the element concerned.
 */
#include "ComParamValue.h"

#include <algorithm>

#include "Excerpt.h"
#include "OdxNumber.h"

namespace
{

const char kSimple[] = "COMPARAM";
const char kComplex[] = "COMPLEX-COMPARAM";
const char kValuesRead[] = "parameter values read";

std::vector<VOdxElement> ValueElements(const VOdxElement& complexValue)
{
    std::vector<VOdxElement> values;
    for (const VOdxElement& element : complexValue.Elements())
        if (element.Tag() == "SIMPLE-VALUE" || element.Tag() == "COMPLEX-VALUE")
            values.push_back(element);
    return values;
}

// What a reference holds in place of a value, for the message that it has none.
std::string FoundInstead(const VOdxElement& reference)
{
    // At most three tags are shown: five elements A to E give "found only <A>, <B>, <C>, ...".
    const std::size_t kShown = 3;
    const std::vector<VOdxElement> elements = reference.Elements();
    if (elements.empty())
        return "found no element in it";
    std::string tags;
    for (std::size_t index = 0; index < std::min(kShown, elements.size()); ++index)
        tags += (index == 0 ? "<" : ", <") + Excerpt(elements[index].Tag()) + ">";
    return "found only " + tags + (elements.size() > kShown ? ", ..." : "");
}

// Two members A and B with the values 1 and 2 give "{A=1,B=2}", and no members give "{}". Nothing
// is escaped, so a nested value appears with its own braces.
std::string Flattened(const std::vector<VComParam>& members)
{
    std::string text;
    for (const VComParam& member : members)
        text += (text.empty() ? "" : ",") + member.mName + "=" + member.mValue;
    return "{" + text + "}";
}

} // namespace

bool IsValidCanId(const std::string& text)
{
    // The limit is the largest 29-bit identifier: 536870911 passes, 536870912 does not. Text that
    // is no unsigned number is refused as well.
    const std::optional<std::uint64_t> value = UnsignedValue(text);
    return value && *value <= 0x1FFFFFFFull;
}

VComParamReader::VComParamReader(const VOdxDatabase& database) : mDatabase(database) {}

VComParamDef VComParamReader::Definition(const VOdxElement& comParam) const
{
    // The tag alone decides whether a parameter is complex; the last flag marks those of the class
    // BUSTYPE.
    return VComParamDef{comParam, comParam.ShortName(), comParam.Tag() == kComplex,
                        comParam.OptionalAttribute("PARAM-CLASS") == "BUSTYPE"};
}

VComParamDef VComParamReader::DefinitionOf(const VOdxElement& reference) const
{
    return Definition(mDatabase.Resolve(reference, {kSimple, kComplex}));
}

VParamValue VComParamReader::ValueOf(const VComParamDef& def, const VOdxElement& reference) const
{
    // A link's value was once written as VALUE; files written either way are read.
    std::optional<VOdxElement> simple = reference.OptionalChild("SIMPLE-VALUE");
    // VALUE is accepted in this one kind of reference, and only when it has no SIMPLE-VALUE.
    if (!simple && reference.Tag() == "LINK-COMPARAM-REF")
        simple = reference.OptionalChild("VALUE");
    const std::optional<VOdxElement> complex = reference.OptionalChild("COMPLEX-VALUE");
    const char* expected = def.mbComplex ? "a COMPLEX-VALUE" : "a SIMPLE-VALUE";
    if (!simple && !complex)
        reference.Fail("<" + reference.Tag() + "> for " + def.mName +
                       " without a value: " + FoundInstead(reference) + "; expected " + expected);
    // Past this check a complex parameter has its COMPLEX-VALUE and a simple one its simple value,
    // so the dereferences below hold. That relies on Fail not returning.
    if (def.mbComplex != bool(complex))
        (simple ? *simple : *complex)
            .Fail(def.mName + " is a " + def.mElement.Tag() + "; expected " + expected +
                  ", found <" + (simple ? simple->Tag() : complex->Tag()) + ">");
    if (!def.mbComplex)
        return VParamValue{def.mName, SimpleText(def, *simple), {}};
    // A parameter of several values, such as a table, holds one COMPLEX-VALUE per entry.
    const bool bMultiple = def.mElement.OptionalAttribute("ALLOW-MULTIPLE-VALUES") == "true";
    const std::vector<VOdxElement> values = ValueElements(*complex);
    // The first nested value tells a list of entries from a single entry. For a parameter of
    // several values, a COMPLEX-VALUE holding two COMPLEX-VALUEs gives two entries; one that
    // starts with a SIMPLE-VALUE is itself the only entry.
    const bool bEntries = bMultiple && !values.empty() && values.front().Tag() == "COMPLEX-VALUE";
    if (!bEntries)
        return Complex(def, {*complex});
    return Complex(def, values);
}

// Returns nothing if the definition has no complete default; whether that is an error is left to
// the caller.
std::optional<VParamValue> VComParamReader::DefaultOf(const VComParamDef& def) const
{
    if (!def.mbComplex)
    {
        const std::optional<std::string> text = MemberDefault(def);
        if (!text)
            return std::nullopt;
        return VParamValue{def.mName, *text, {}};
    }
    const std::optional<VOdxElement> defaults =
        def.mElement.OptionalChild("COMPLEX-PHYSICAL-DEFAULT-VALUE");
    // A default of the whole parameter takes precedence over those of its members.
    if (defaults)
        return Complex(def, defaults->Items("COMPLEX-VALUES", "COMPLEX-VALUE"));
    std::vector<VComParam> entry;
    for (const VComParamDef& member : Members(def))
    {
        const std::optional<std::string> text = MemberDefault(member);
        // One member without a default leaves the whole parameter without one; no partial entry is
        // returned.
        if (!text)
            return std::nullopt;
        entry.push_back(VComParam{member.mName, *text});
    }
    std::string text = Flattened(entry);
    // Must come before the return, which moves the text away.
    Charge(text, entry, def.mElement);
    return VParamValue{def.mName, std::move(text), {entry}};
}

// Reads each element as one entry and joins their texts with commas: two entries of a member A
// give "{A=1},{A=2}". The structured entries are kept beside the text in the same order.
VParamValue VComParamReader::Complex(const VComParamDef& def,
                                     const std::vector<VOdxElement>& entries) const
{
    VParamValue value{def.mName, "", {}};
    for (const VOdxElement& entry : entries)
    {
        value.mEntries.push_back(Entry(def, ValueElements(entry), entry));
        const std::string text = Flattened(value.mEntries.back());
        Charge(text, value.mEntries.back(), entry);
        value.mText += (value.mText.empty() ? "" : ",") + text;
    }
    // Without entries the text is "{}" and mEntries stays empty, unlike an entry without members,
    // which has the same text but is in the list.
    if (entries.empty())
        value.mText = "{}";
    return value;
}

// Values carry no names and are matched to the members by position. With three members and two
// values, the third member takes its default.
std::vector<VComParam> VComParamReader::Entry(const VComParamDef& def,
                                              const std::vector<VOdxElement>& values,
                                              const VOdxElement& place) const
{
    const std::vector<VComParamDef> members = Members(def);
    // The index is that of the first surplus value, so the error points at it.
    if (values.size() > members.size())
        values[members.size()].Fail("more values than " + def.mName + " has members; expected " +
                                    std::to_string(members.size()));
    std::vector<VComParam> entry;
    for (std::size_t index = 0; index < members.size(); ++index)
    {
        const VComParamDef& member = members[index];
        if (index < values.size())
        {
            entry.push_back(VComParam{member.mName, MemberText(member, values[index])});
            continue;
        }
        const std::optional<std::string> text = MemberDefault(member);
        // A missing value has no element of its own, so the error is reported at the entry that
        // lacks it.
        if (!text)
            place.Fail("no value for " + member.mName + " of " + def.mName +
                       ", which has no default; expected a value for each member");
        entry.push_back(VComParam{member.mName, *text});
    }
    return entry;
}

std::string VComParamReader::MemberText(const VComParamDef& member, const VOdxElement& value) const
{
    if (member.mbComplex != (value.Tag() == "COMPLEX-VALUE"))
        value.Fail(member.mName + " is a " + member.mElement.Tag() + "; expected " +
                   (member.mbComplex ? "a COMPLEX-VALUE" : "a SIMPLE-VALUE") + ", found <" +
                   Excerpt(value.Tag()) + ">");
    if (!member.mbComplex)
        return SimpleText(member, value);
    // Only the text of a nested complex value is kept; its members do not appear separately in the
    // outer entry.
    return Complex(member, {value}).mText;
}

// Calls DefaultOf for a complex member, which calls back for each of that member's own members;
// simple members end the recursion.
std::optional<std::string> VComParamReader::MemberDefault(const VComParamDef& member) const
{
    if (member.mbComplex)
    {
        const std::optional<VParamValue> value = DefaultOf(member);
        return value ? std::optional<std::string>(value->mText) : std::nullopt;
    }
    const std::optional<VOdxElement> text = member.mElement.OptionalChild("PHYSICAL-DEFAULT-VALUE");
    if (!text)
        return std::nullopt;
    return SimpleText(member, *text);
}

// Keeps the order of the definition, on which the matching by position in Entry depends.
std::vector<VComParamDef> VComParamReader::Members(const VComParamDef& def) const
{
    std::vector<VComParamDef> members;
    for (const VOdxElement& element : def.mElement.Elements())
        if (element.Tag() == kSimple || element.Tag() == kComplex)
            members.push_back(Definition(element));
    return members;
}

std::string VComParamReader::SimpleText(const VComParamDef& def, const VOdxElement& value) const
{
    std::string text = value.Text();
    const std::string type = BaseDataTypeOf(def);
    const std::optional<ENumberType> numberType = NumberTypeNamed(type);
    // Only a type known as a number type is checked; text of another type is taken as it stands.
    if (numberType && !IsNumberOf(text, *numberType))
        value.Fail("value " + Quoted(text) + " of " + def.mName + ": expected an " + type +
                   " number");
    // Different spellings of one number become one text, so this must follow the check, which
    // ensures that the text is a number.
    if (numberType)
        text = CanonicalNumber(text, *numberType);
    // Charged after the conversion, so that the size counted is that of the text returned.
    mDatabase.Charge(sizeof(std::string) + text.size(), kValuesRead, value);
    return text;
}

std::string VComParamReader::BaseDataTypeOf(const VComParamDef& def) const
{
    const std::optional<VOdxElement> dopRef = def.mElement.OptionalChild("DATA-OBJECT-PROP-REF");
    // An empty name means that no type is known: the parameter refers to no data object, or that
    // object has no physical type.
    if (!dopRef)
        return "";
    const VOdxElement dop = mDatabase.Resolve(*dopRef, {"DATA-OBJECT-PROP"});
    const std::optional<VOdxElement> physicalType = dop.OptionalChild("PHYSICAL-TYPE");
    return physicalType ? physicalType->OptionalAttribute("BASE-DATA-TYPE") : "";
}

void VComParamReader::Charge(const std::string& text, const std::vector<VComParam>& entry,
                             const VOdxElement& place) const
{
    // The characters count twice because they are held twice, in the members and in the joined
    // text. For "{A=1,B=2}" that is 18 bytes plus the size of two VComParam.
    mDatabase.Charge(2 * text.size() + entry.size() * sizeof(VComParam), kValuesRead, place);
}
