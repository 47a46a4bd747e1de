#include "Utility/VYAString.h"

VYAString::VYAString() = default;

// A null text is taken as the empty string, as a C string of nothing.
VYAString::VYAString(const char* text) : mText(text ? text : "") {}

VYAString::VYAString(const VYAString& other) = default;

VYAString& VYAString::operator=(const VYAString& other) = default;

VYAString::~VYAString() = default;

const char* VYAString::c_str() const
{
    return mText.c_str();
}

bool VYAString::operator==(const VYAString& other) const
{
    return mText == other.mText;
}

bool VYAString::operator!=(const VYAString& other) const
{
    return !(*this == other);
}
