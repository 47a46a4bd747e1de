#pragma once

#include <string>

#include "DocumentError.h"

// The JSON document of a text. Malformed JSON, a number too large for a double included, is
// refused with its line and column, and a field
// given twice in one object with its path, since JSON itself would keep only one of the two.
// Throws VDocumentError.
VJson ParseJsonDocument(const std::string& text);
