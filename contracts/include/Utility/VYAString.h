#pragma once

#include "Utility/VText.h"

/// The utility library's string.
class VYAString
{
public:
    VYAString();
    /// Copies text; null is the empty string.
    VYAString(const char* text);
    /// Copies the other's text.
    VYAString(const VYAString& other);
    /// Copies the other's text.
    VYAString& operator=(const VYAString& other);
    ~VYAString();

    /// The text, valid until the string changes or goes.
    const char* c_str() const;
    /// Whether the texts are the same.
    bool operator==(const VYAString& other) const;
    /// Whether the texts differ.
    bool operator!=(const VYAString& other) const;

private:
    VText mText;
};
