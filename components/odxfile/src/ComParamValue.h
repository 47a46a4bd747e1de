#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Topology/VSubnetComParamConfigColl.h"
#include "VOdxDatabase.h"

// A communication parameter as a comparam subset defines it: a COMPARAM or a COMPLEX-COMPARAM.
struct VComParamDef
{
    VOdxElement mElement;
    std::string mName;
    bool mbComplex;
    bool mbBus; // of PARAM-CLASS BUSTYPE: a parameter of the bus system, not of an ECU
};

// A value of a parameter: its text, complex values flattened into "{A=1,B=2}" per entry, and for
// a complex parameter the simple members of each entry.
struct VParamValue
{
    std::string mName;
    std::string mText;
    std::vector<std::vector<VComParam>> mEntries;
};

// Reads parameter definitions and values, checking each value against its definition: the kind
// (SIMPLE-VALUE for a COMPARAM, COMPLEX-VALUE for a COMPLEX-COMPARAM) and, where the definition's
// DATA-OBJECT-PROP gives a numeric PHYSICAL-TYPE, the number. Throws VOdxError.
class VComParamReader
{
public:
    explicit VComParamReader(const VOdxDatabase& database);

    VComParamDef Definition(const VOdxElement& comParam) const;
    // The definition a COMPARAM-REF or LINK-COMPARAM-REF names.
    VComParamDef DefinitionOf(const VOdxElement& reference) const;
    // The value a COMPARAM-REF or LINK-COMPARAM-REF sets: SIMPLE-VALUE or COMPLEX-VALUE (a link's
    // also VALUE).
    VParamValue ValueOf(const VComParamDef& def, const VOdxElement& reference) const;
    // The subset's default, if it has one.
    std::optional<VParamValue> DefaultOf(const VComParamDef& def) const;

private:
    std::string SimpleText(const VComParamDef& def, const VOdxElement& value) const;
    // The BASE-DATA-TYPE of the definition's DATA-OBJECT-PROP, or "" without one.
    std::string BaseDataTypeOf(const VComParamDef& def) const;
    std::vector<VComParam> Entry(const VComParamDef& def, const std::vector<VOdxElement>& values,
                                 const VOdxElement& place) const;
    std::string MemberText(const VComParamDef& member, const VOdxElement& value) const;
    std::optional<std::string> MemberDefault(const VComParamDef& member) const;
    std::vector<VComParamDef> Members(const VComParamDef& def) const;
    VParamValue Complex(const VComParamDef& def, const std::vector<VOdxElement>& entries) const;
    // Counts an entry of a complex value, flattened and as members.
    void Charge(const std::string& text, const std::vector<VComParam>& entry,
                const VOdxElement& place) const;

    const VOdxDatabase& mDatabase;
};

// Whether the text is an identifier of CAN (11 or 29 bits), decimal or "0x" hexadecimal.
bool IsValidCanId(const std::string& text);
