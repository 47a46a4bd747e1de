#pragma once

#include "Utility/VException.h"

/// A failure that ends the step it happened in, such as a set-up; written to the trace at
/// level 0 before it is thrown.
class VFatalException : public VException
{
public:
    /// An exception with the message, copied.
    explicit VFatalException(const VYAString& message);
    /// Copies the message.
    VFatalException(const VFatalException& other);
    ~VFatalException() override;
};
