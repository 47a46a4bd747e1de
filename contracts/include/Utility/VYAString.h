/*
 * Wraps a VText behind a small string interface, so a text of up to 15 characters is held without
 * a heap block.
 */
#pragma once

#include "Utility/VText.h"

// The utility library's string.
class VYAString
{
public:
    VYAString();
    VYAString(const char* text);
    VYAString(const VYAString& other);
    VYAString& operator=(const VYAString& other);
    ~VYAString();

    const char* c_str() const;
    bool operator==(const VYAString& other) const;
    bool operator!=(const VYAString& other) const;

private:
    VText mText;
};
