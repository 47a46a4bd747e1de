#pragma once

#include <string>

#include "ServiceModel.h"

// Bytes written as hex digits: whitespace may part the bytes, each part may start with "0x" and
// must hold whole bytes, so that no digit is taken for half of another byte; throws VCodingError.
VBytes BytesOfHex(const std::string& text);
// "62F190", upper case without separators.
std::string HexOf(const VBytes& bytes);
