#include "VUnknownTargetError.h"

VUnknownTargetError::VUnknownTargetError(const VYAString& message)
    : VRequestError(ERequestFailure::eBadRequest, message)
{
}

VUnknownTargetError::VUnknownTargetError(const VUnknownTargetError& other) = default;

VUnknownTargetError::~VUnknownTargetError() {}
