#pragma once

#include <string>

#include "ServiceModel.h"

// The value, as a user writes it, that a parameter given no value and no default takes where the
// caller asks for zeros: the physical value of coded zero, a TEXTTABLE's first text, a DTC-DOP's
// first DTC, spaces filling a text of fixed length, zero bytes, a structure of such values, a
// field's fewest items, a MUX's first case, a table's first row; a TABLE-STRUCT's of pRow, the
// row its key chose. Throws VCodingError where the parameter has nothing of the kind (a MUX
// without cases, an ENV-DATA-DESC).
std::string UnsetValueText(const VParam& param, const VTableRow* pRow);
