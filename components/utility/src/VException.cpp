/*
 * Defines the exception base, which carries a message, and two kinds derived from it. The fatal
 * one adds only its type, to be caught by; the invalid-argument one also carries a reason code.
 */
#include "Utility/VException.h"
#include "Utility/VFatalException.h"
#include "Utility/VInvalidArgumentException.h"

VException::VException(const VYAString& message) : mMessage(message) {}

VException::VException(const VException& other) = default;

VException::~VException() {}

// Returns a copy, which may outlive the exception; the pointer from what() may not.
VYAString VException::GetMessage() const
{
    return mMessage;
}

// The stored message: what() must not point into a temporary.
const char* VException::what() const noexcept
{
    return mMessage.c_str();
}

VFatalException::VFatalException(const VYAString& message) : VException(message) {}

VFatalException::VFatalException(const VFatalException& other) = default;

VFatalException::~VFatalException() {}

VInvalidArgumentException::VInvalidArgumentException(VInvalidArgumentExType type,
                                                     const VYAString& message)
    : VException(message), mType(type)
{
}

VInvalidArgumentException::VInvalidArgumentException(const VInvalidArgumentException& other) =
    default;

VInvalidArgumentException::~VInvalidArgumentException() {}

// Lets a handler tell the reasons apart without reading the message.
VInvalidArgumentException::VInvalidArgumentExType VInvalidArgumentException::GetType() const
{
    return mType;
}
