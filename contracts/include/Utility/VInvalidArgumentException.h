#pragma once

#include "Utility/VException.h"

/// An argument a call refuses, such as an index past the end.
class VInvalidArgumentException : public VException
{
public:
    /// What was wrong with the argument.
    enum VInvalidArgumentExType
    {
        eInvalidArgument = 0, ///< a value the call does not take
        eIndexOutOfRange = 1  ///< an index not below the size
    };

    /// An exception of the kind with the message, copied.
    VInvalidArgumentException(VInvalidArgumentExType type, const VYAString& message);
    /// Copies kind and message.
    VInvalidArgumentException(const VInvalidArgumentException& other);
    ~VInvalidArgumentException() override;

    /// What was wrong with the argument.
    VInvalidArgumentExType GetType() const;

private:
    VInvalidArgumentExType mType;
};
