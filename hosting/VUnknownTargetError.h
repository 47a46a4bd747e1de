#pragma once

#include "Request/VRequestError.h"

// A request to a name that no ECU and no functional group of the network has: a bad request,
// which a host may tell from the others.
class VUnknownTargetError : public VRequestError
{
public:
    explicit VUnknownTargetError(const VYAString& message);
    VUnknownTargetError(const VUnknownTargetError& other);
    ~VUnknownTargetError() override;
};
