/*
 * Puts together ODX text from small pieces: each function returns one XML fragment, and callers
 * join fragments with + and pass them on as the content of larger ones. Coded types and positions
 * go into parameters, parameters into messages or structures, and these into the lists of a layer.
 * References are plain IDs, so the caller has to use the same ID where an element is defined and
 * where it is referred to. Arguments are inserted as they are and must already be valid as XML.
 * Where a part is optional, an empty string, a zero or a negative number leaves its element out.
 */
#include "ServiceLayers.h"

namespace ServiceText
{

// The ID doubles as the short name. Parents are ready-made references, and without them there is
// no PARENT-REFS element at all.
std::string Layer(const char* tag, const std::string& id, const std::string& content,
                  const std::string& parents)
{
    return std::string("<") + tag + " ID=\"" + id + "\"><SHORT-NAME>" + id + "</SHORT-NAME>\n" +
           content + (parents.empty() ? "" : List("PARENT-REFS", parents)) + "</" + tag + ">\n";
}

// The service's own ID gets the prefix DS., while the three references are taken as given and must
// equal the IDs passed to Message.
std::string Service(const std::string& name, const std::string& requestId,
                    const std::string& positiveId, const std::string& negativeId)
{
    return "<DIAG-SERVICE ID=\"DS." + name + "\"><SHORT-NAME>" + name + "</SHORT-NAME>" +
           "<REQUEST-REF ID-REF=\"" + requestId + "\"/>" +
           (positiveId.empty() ? ""
                               : "<POS-RESPONSE-REFS><POS-RESPONSE-REF ID-REF=\"" + positiveId +
                                     "\"/></POS-RESPONSE-REFS>") +
           (negativeId.empty() ? ""
                               : "<NEG-RESPONSE-REFS><NEG-RESPONSE-REF ID-REF=\"" + negativeId +
                                     "\"/></NEG-RESPONSE-REFS>") +
           "</DIAG-SERVICE>\n";
}

std::string DiagComms(const std::string& comms)
{
    return List("DIAG-COMMS", comms);
}

// The tag decides whether this is a request, a positive or a negative response. The parameters are
// joined PARAM elements, each carrying its own position.
std::string Message(const char* tag, const std::string& id, const std::string& params)
{
    return std::string("<") + tag + " ID=\"" + id + "\"><SHORT-NAME>" + id +
           "</SHORT-NAME><PARAMS>\n" + params + "</PARAMS></" + tag + ">\n";
}

// Empty items still give an element with nothing in it, so a caller that wants no element must not
// call this.
std::string List(const char* tag, const std::string& items)
{
    return std::string("<") + tag + ">\n" + items + "</" + tag + ">\n";
}

// The length is in bits, so a three-byte number needs 24. Attributes go into the opening tag as
// complete name="value" text, extra after the bit length.
std::string Standard(const std::string& baseType, unsigned bits, const std::string& attributes,
                     const std::string& extra)
{
    return "<DIAG-CODED-TYPE BASE-DATA-TYPE=\"" + baseType + "\" " + attributes +
           " xsi:type=\"STANDARD-LENGTH-TYPE\"><BIT-LENGTH>" + std::to_string(bits) +
           "</BIT-LENGTH>" + extra + "</DIAG-CODED-TYPE>";
}

// The bits are the size of the length field in front of the data, not of the data: with 8, one
// byte says how many bytes follow.
std::string LeadingLength(const std::string& baseType, unsigned bits)
{
    return "<DIAG-CODED-TYPE BASE-DATA-TYPE=\"" + baseType +
           "\" xsi:type=\"LEADING-LENGTH-INFO-TYPE\"><BIT-LENGTH>" + std::to_string(bits) +
           "</BIT-LENGTH></DIAG-CODED-TYPE>";
}

// Lengths are in bytes. A maximum of 0 means no upper limit and not an empty value, so 1 and 0
// with END-OF-PDU take at least one byte and then all that is left.
std::string MinMax(const std::string& baseType, unsigned minLength, unsigned maxLength,
                   const std::string& termination)
{
    return "<DIAG-CODED-TYPE BASE-DATA-TYPE=\"" + baseType + "\" TERMINATION=\"" + termination +
           "\" xsi:type=\"MIN-MAX-LENGTH-TYPE\"><MIN-LENGTH>" + std::to_string(minLength) +
           "</MIN-LENGTH>" +
           (maxLength == 0 ? "" : "<MAX-LENGTH>" + std::to_string(maxLength) + "</MAX-LENGTH>") +
           "</DIAG-CODED-TYPE>";
}

// The value is decimal text, so 34 stands for the byte 0x22. Without a coded type the constant is
// an unsigned number of 8 bits.
std::string CodedConst(const std::string& name, unsigned byte, const std::string& value,
                       const std::string& codedType)
{
    return "<PARAM xsi:type=\"CODED-CONST\"><SHORT-NAME>" + name + "</SHORT-NAME>" + At(byte) +
           "<CODED-VALUE>" + value + "</CODED-VALUE>" +
           (codedType.empty() ? Standard("A_UINT32", 8) : codedType) + "</PARAM>\n";
}

// The position is text made by At. An empty one gives a parameter without a BYTE-POSITION.
std::string Value(const std::string& name, const std::string& dopId, const std::string& position,
                  const std::string& extra)
{
    return "<PARAM xsi:type=\"VALUE\"><SHORT-NAME>" + name + "</SHORT-NAME>" + position +
           "<DOP-REF ID-REF=\"" + dopId + "\"/>" + extra + "</PARAM>\n";
}

// A negative bit leaves the bit position out, since 0 is a valid bit and is written.
std::string At(unsigned byte, int bit)
{
    return "<BYTE-POSITION>" + std::to_string(byte) + "</BYTE-POSITION>" +
           (bit < 0 ? "" : "<BIT-POSITION>" + std::to_string(bit) + "</BIT-POSITION>");
}

// The first position is in the response, the second in the request. With 1, 0 and 1, byte 1 of the
// response has to equal byte 0 of the request.
std::string Matching(const std::string& name, unsigned byte, unsigned requestByte, unsigned length)
{
    return "<PARAM xsi:type=\"MATCHING-REQUEST-PARAM\"><SHORT-NAME>" + name + "</SHORT-NAME>" +
           At(byte) + "<REQUEST-BYTE-POS>" + std::to_string(requestByte) +
           "</REQUEST-BYTE-POS><BYTE-LENGTH>" + std::to_string(length) + "</BYTE-LENGTH></PARAM>\n";
}

// Without a conversion the physical value is the coded one. A conversion has to be a whole
// COMPU-METHOD, as Compu returns it, since it replaces the default element.
std::string Dop(const std::string& id, const std::string& codedType, const std::string& physical,
                const std::string& compu, const std::string& extra)
{
    return "<DATA-OBJECT-PROP ID=\"" + id + "\"><SHORT-NAME>" + id + "</SHORT-NAME>" +
           (compu.empty() ? Compu("IDENTICAL", "") : compu) + codedType +
           "<PHYSICAL-TYPE BASE-DATA-TYPE=\"" + physical + "\"/>" + extra + "</DATA-OBJECT-PROP>\n";
}

// The list of data objects is written even when empty. Other elements, such as structures and
// fields, go between it and the units and must bring their own list elements.
std::string Dictionary(const std::string& dops, const std::string& units, const std::string& others)
{
    return "<DIAG-DATA-DICTIONARY-SPEC>" + List("DATA-OBJECT-PROPS", dops) + others +
           (units.empty() ? "" : "<UNIT-SPEC>" + List("UNITS", units) + "</UNIT-SPEC>") +
           "</DIAG-DATA-DICTIONARY-SPEC>\n";
}

// A size of 0 writes no BYTE-SIZE, which leaves the size to the parameters.
std::string Structure(const std::string& id, const std::string& params, unsigned byteSize)
{
    return "<STRUCTURE ID=\"" + id + "\"><SHORT-NAME>" + id + "</SHORT-NAME>" +
           (byteSize == 0 ? "" : "<BYTE-SIZE>" + std::to_string(byteSize) + "</BYTE-SIZE>") +
           "<PARAMS>" + params + "</PARAMS></STRUCTURE>\n";
}

// The structure is repeated until the data ends, so no count is written. Limits on the number of
// items can go into extra.
std::string EndOfPduField(const std::string& id, const std::string& structureId,
                          const std::string& extra)
{
    return "<END-OF-PDU-FIELD ID=\"" + id + "\"><SHORT-NAME>" + id +
           "</SHORT-NAME><BASIC-STRUCTURE-REF ID-REF=\"" + structureId + "\"/>" + extra +
           "</END-OF-PDU-FIELD>\n";
}

// The number of items is read from the data at countByte through the data object countDopId, while
// offset is where the first item starts. With a one-byte count at byte 0, the items would start at
// offset 1.
std::string DynamicField(const std::string& id, const std::string& structureId, unsigned offset,
                         unsigned countByte, const std::string& countDopId)
{
    return "<DYNAMIC-LENGTH-FIELD ID=\"" + id + "\"><SHORT-NAME>" + id +
           "</SHORT-NAME><BASIC-STRUCTURE-REF ID-REF=\"" + structureId + "\"/><OFFSET>" +
           std::to_string(offset) + "</OFFSET><DETERMINE-NUMBER-OF-ITEMS>" + At(countByte) +
           "<DATA-OBJECT-PROP-REF ID-REF=\"" + countDopId +
           "\"/></DETERMINE-NUMBER-OF-ITEMS></DYNAMIC-LENGTH-FIELD>\n";
}

// Both numbers are fixed in the description: 3 items of 4 bytes take 12 bytes whatever they
// contain.
std::string StaticField(const std::string& id, const std::string& structureId, unsigned items,
                        unsigned itemSize)
{
    return "<STATIC-FIELD ID=\"" + id + "\"><SHORT-NAME>" + id +
           "</SHORT-NAME><BASIC-STRUCTURE-REF ID-REF=\"" + structureId +
           "\"/><FIXED-NUMBER-OF-ITEMS>" + std::to_string(items) +
           "</FIXED-NUMBER-OF-ITEMS><ITEM-BYTE-SIZE>" + std::to_string(itemSize) +
           "</ITEM-BYTE-SIZE></STATIC-FIELD>\n";
}

// The key at keyByte selects the case, and the selected structure starts at caseByte. The default
// case comes last in the arguments but stands before CASES in the text, and has to be a complete
// element or empty.
std::string Mux(const std::string& id, unsigned caseByte, unsigned keyByte,
                const std::string& keyDopId, const std::string& cases,
                const std::string& defaultCase)
{
    return "<MUX ID=\"" + id + "\"><SHORT-NAME>" + id + "</SHORT-NAME>" + At(caseByte) +
           "<SWITCH-KEY>" + At(keyByte) + "<DATA-OBJECT-PROP-REF ID-REF=\"" + keyDopId +
           "\"/></SWITCH-KEY>" + defaultCase + "<CASES>" + cases + "</CASES></MUX>\n";
}

// The case applies to keys from lower to upper. For a single key, both are the same.
std::string Case(const std::string& name, const std::string& structureId, const std::string& lower,
                 const std::string& upper)
{
    return "<CASE><SHORT-NAME>" + name + "</SHORT-NAME><STRUCTURE-REF ID-REF=\"" + structureId +
           "\"/>" + Limits(lower, upper) + "</CASE>";
}

// Here the conversion follows the physical type, whereas Dop writes it before the coded type.
std::string DtcDop(const std::string& id, const std::string& codedType, const std::string& dtcs)
{
    return "<DTC-DOP ID=\"" + id + "\"><SHORT-NAME>" + id + "</SHORT-NAME>" + codedType +
           "<PHYSICAL-TYPE BASE-DATA-TYPE=\"A_UINT32\"/>" + Compu("IDENTICAL", "") + "<DTCS>" +
           dtcs + "</DTCS></DTC-DOP>\n";
}

// The trouble code is the number found in the data, the display code the form shown to people. An
// empty display code leaves that element out.
std::string Dtc(const std::string& name, const std::string& code, const std::string& display,
                const std::string& text)
{
    return "<DTC ID=\"DTC." + name + "\"><SHORT-NAME>" + name + "</SHORT-NAME><TROUBLE-CODE>" +
           code + "</TROUBLE-CODE>" +
           (display.empty() ? "" : "<DISPLAY-TROUBLE-CODE>" + display + "</DISPLAY-TROUBLE-CODE>") +
           "<TEXT>" + text + "</TEXT></DTC>";
}

// Without scales the whole conversion block is left out, and a default value passed along with
// them is dropped too. That is how IDENTICAL is written.
std::string Compu(const std::string& category, const std::string& scales,
                  const std::string& defaultValue)
{
    return "<COMPU-METHOD><CATEGORY>" + category + "</CATEGORY>" +
           (scales.empty() ? ""
                           : "<COMPU-INTERNAL-TO-PHYS><COMPU-SCALES>" + scales + "</COMPU-SCALES>" +
                                 defaultValue + "</COMPU-INTERNAL-TO-PHYS>") +
           "</COMPU-METHOD>";
}

// The physical value is (n0 + n1 * x) / d. With -40, 1 and 2, a coded 100 becomes 30. An empty d
// writes no denominator, which counts as 1. The limits are text from Limits.
std::string LinearScale(const std::string& n0, const std::string& n1, const std::string& d,
                        const std::string& limits)
{
    return "<COMPU-SCALE>" + limits + "<COMPU-RATIONAL-COEFFS><COMPU-NUMERATOR><V>" + n0 +
           "</V><V>" + n1 + "</V></COMPU-NUMERATOR>" +
           (d.empty() ? "" : "<COMPU-DENOMINATOR><V>" + d + "</V></COMPU-DENOMINATOR>") +
           "</COMPU-RATIONAL-COEFFS></COMPU-SCALE>";
}

// Every coded value from lower to upper gives the same text, so 49 and 49 names a single value.
// The inverse is the number to use when the text is turned back into a coded value.
std::string TextScale(const std::string& lower, const std::string& upper, const std::string& text,
                      const std::string& inverse)
{
    return "<COMPU-SCALE>" + Limits(lower, upper) + "<COMPU-CONST><VT>" + text +
           "</VT></COMPU-CONST>" +
           (inverse.empty() ? ""
                            : "<COMPU-INVERSE-VALUE><V>" + inverse + "</V></COMPU-INVERSE-VALUE>") +
           "</COMPU-SCALE>";
}

// Each bound is optional on its own, so a range may be open at one end, and two empty bounds give
// no text.
std::string Limits(const std::string& lower, const std::string& upper)
{
    return (lower.empty() ? "" : "<LOWER-LIMIT>" + lower + "</LOWER-LIMIT>") +
           (upper.empty() ? "" : "<UPPER-LIMIT>" + upper + "</UPPER-LIMIT>");
}

} // namespace ServiceText
