/*
 * Defines the destructors of the request interfaces out of line, together with the special members
 * of VRequestError, which passes its message to VException and keeps the kind of failure beside
 * it.
 */
#include "Request/IDiagRequestChannel.h"
#include "Request/IRequestTransmitter.h"
#include "Request/IRequestTransport.h"
#include "Request/VRequestError.h"
#include "Request/VTesterPresentTimer.h"

IDiagRequestChannel::~IDiagRequestChannel() {}

IRequestTransmitter::~IRequestTransmitter() {}

IRequestTransport::~IRequestTransport() {}

ITesterPresentSender::~ITesterPresentSender() {}

VRequestError::VRequestError(ERequestFailure failure, const VYAString& message)
    : VException(message), mFailure(failure)
{
}

VRequestError::VRequestError(const VRequestError& other) = default;

VRequestError::~VRequestError() {}
