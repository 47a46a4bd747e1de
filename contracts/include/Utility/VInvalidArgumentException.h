/*
 * Reports a bad argument as a VException that also carries a kind, so that a handler can tell an
 * index out of range from other bad arguments without reading the message.
 */
#pragma once

#include "Utility/VException.h"

class VInvalidArgumentException : public VException
{
public:
    enum VInvalidArgumentExType
    {
        eInvalidArgument = 0,
        eIndexOutOfRange = 1
    };

    VInvalidArgumentException(VInvalidArgumentExType type, const VYAString& message);
    VInvalidArgumentException(const VInvalidArgumentException& other);
    ~VInvalidArgumentException() override;

    VInvalidArgumentExType GetType() const;

private:
    VInvalidArgumentExType mType;
};
