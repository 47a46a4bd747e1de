/*
 * Gives fatal failures their own type, so that a handler can catch them apart from other
 * VExceptions.
 */
#pragma once

#include "Utility/VException.h"

class VFatalException : public VException
{
public:
    explicit VFatalException(const VYAString& message);
    VFatalException(const VFatalException& other);
    ~VFatalException() override;
};
