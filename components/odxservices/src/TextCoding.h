#pragma once

#include <string>

#include "ServiceModel.h"

// The string encodings of ODX to and from UTF-8; each throws VCodingError on what it cannot
// represent, never dropping or replacing a character.
std::string Utf8FromLatin1(const VBytes& bytes);
VBytes Latin1FromUtf8(const std::string& text);
std::string CheckedUtf8(const VBytes& bytes);
std::string Utf8FromUcs2(const VBytes& bytes, bool bHighLow);
VBytes Ucs2FromUtf8(const std::string& text, bool bHighLow);
