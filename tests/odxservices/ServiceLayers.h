#pragma once

#include <string>

// Small ODX texts of diagnostic services for the services' tests: each helper gives the element
// that ODX writes, with the IDs the tests name.
namespace ServiceText
{

// A layer of the tag with ID and SHORT-NAME id, its content (DIAG-COMMS, REQUESTS, ...) and its
// PARENT-REFS (made with OdxText::Parent).
std::string Layer(const char* tag, const std::string& id, const std::string& content,
                  const std::string& parents = "");

// A DIAG-SERVICE of that short name (ID "DS.<name>"), its REQUEST-REF and response references.
std::string Service(const std::string& name, const std::string& requestId,
                    const std::string& positiveId = "", const std::string& negativeId = "");
std::string DiagComms(const std::string& comms);

// A REQUEST, POS-RESPONSE, NEG-RESPONSE or GLOBAL-NEG-RESPONSE (by tag) with its PARAMS.
std::string Message(const char* tag, const std::string& id, const std::string& params);
// The lists that hold them: REQUESTS, POS-RESPONSES, NEG-RESPONSES, GLOBAL-NEG-RESPONSES.
std::string List(const char* tag, const std::string& items);

// A STANDARD-LENGTH-TYPE of the base type and bit length; extra goes inside (a BIT-MASK).
std::string Standard(const std::string& baseType, unsigned bits, const std::string& attributes = "",
                     const std::string& extra = "");
// A LEADING-LENGTH-INFO-TYPE whose length prefix has the bits.
std::string LeadingLength(const std::string& baseType, unsigned bits);
// A MIN-MAX-LENGTH-TYPE; maxLength 0: none.
std::string MinMax(const std::string& baseType, unsigned minLength, unsigned maxLength,
                   const std::string& termination);

// A CODED-CONST at the byte, with an 8-bit A_UINT32 unless a coded type is given.
std::string CodedConst(const std::string& name, unsigned byte, const std::string& value,
                       const std::string& codedType = "");
// A VALUE of the DOP; position: BYTE-POSITION and BIT-POSITION elements or nothing.
std::string Value(const std::string& name, const std::string& dopId, const std::string& position,
                  const std::string& extra = "");
std::string At(unsigned byte, int bit = -1);
std::string Matching(const std::string& name, unsigned byte, unsigned requestByte, unsigned length);

// A DATA-OBJECT-PROP, its coded type, physical base type and compu method (IDENTICAL if empty).
std::string Dop(const std::string& id, const std::string& codedType, const std::string& physical,
                const std::string& compu = "", const std::string& extra = "");
// The dictionary: DATA-OBJECT-PROPS, units, then other lists (STRUCTURES, ...) as they are.
std::string Dictionary(const std::string& dops, const std::string& units = "",
                       const std::string& others = "");
// A STRUCTURE of the params; byteSize 0: none.
std::string Structure(const std::string& id, const std::string& params, unsigned byteSize = 0);
std::string EndOfPduField(const std::string& id, const std::string& structureId,
                          const std::string& extra = "");
// A DYNAMIC-LENGTH-FIELD whose count the DOP codes at countByte, items from the offset.
std::string DynamicField(const std::string& id, const std::string& structureId, unsigned offset,
                         unsigned countByte, const std::string& countDopId);
std::string StaticField(const std::string& id, const std::string& structureId, unsigned items,
                        unsigned itemSize);
// A MUX with cases from caseByte, its key of the DOP at keyByte; cases made with Case().
std::string Mux(const std::string& id, unsigned caseByte, unsigned keyByte,
                const std::string& keyDopId, const std::string& cases,
                const std::string& defaultCase = "");
std::string Case(const std::string& name, const std::string& structureId, const std::string& lower,
                 const std::string& upper);
// A DTC-DOP of the coded type with the DTC elements.
std::string DtcDop(const std::string& id, const std::string& codedType, const std::string& dtcs);
std::string Dtc(const std::string& name, const std::string& code, const std::string& display,
                const std::string& text);
// A COMPU-METHOD of the category with the scales.
std::string Compu(const std::string& category, const std::string& scales,
                  const std::string& defaultValue = "");
// A LINEAR scale: physical = (n0 + n1 * x) / d; limits as LOWER-LIMIT/UPPER-LIMIT elements.
std::string LinearScale(const std::string& n0, const std::string& n1, const std::string& d = "",
                        const std::string& limits = "");
// A TEXTTABLE scale from lower to upper, with a COMPU-INVERSE-VALUE if given.
std::string TextScale(const std::string& lower, const std::string& upper, const std::string& text,
                      const std::string& inverse = "");
std::string Limits(const std::string& lower, const std::string& upper);

} // namespace ServiceText
