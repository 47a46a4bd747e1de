#pragma once

#include "Utility/VYAString.h"

class VException
{
public:
    explicit VException(const VYAString& message);
    VException(const VException& other);
    virtual ~VException();

    virtual VYAString GetMessage() const;

private:
    VException& operator=(const VException&) = delete;

    VYAString mMessage;
};
