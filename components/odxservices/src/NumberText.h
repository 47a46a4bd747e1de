#pragma once

#include <optional>
#include <string>

#include "ServiceModel.h"

// A number as text: integers in decimal, floating-point numbers in the shortest form that reads
// back the same (as a 32-bit one where bSingle); texts as they are, bytes as hex.
std::string NumberText(const VOdxAny& value, bool bSingle = false);
// The number of the numeric type that the text writes (decimal, "0x" hex for integers), if it is
// one of that type.
std::optional<VOdxAny> ParseNumber(const std::string& text, EBaseType type);
