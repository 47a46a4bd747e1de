#pragma once

#include <exception>

#include "Utility/VYAString.h"

/// Derives from std::exception so that a host's handler for the standard exceptions, or the run
/// time's report of an uncaught one, shows the message; what() is GetMessage()'s text.
class VException : public std::exception
{
public:
    /// An exception with the message, copied.
    explicit VException(const VYAString& message);
    /// Copies the message.
    VException(const VException& other);
    ~VException() override;

    /// The message.
    virtual VYAString GetMessage() const;
    /// The message's text, valid as long as the exception.
    const char* what() const noexcept override;

private:
    VException& operator=(const VException&) = delete;

    VYAString mMessage;
};
