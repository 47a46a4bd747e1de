#pragma once

#include "Utility/VException.h"

/// Why a request has no response. A negative response is a response, not one of these.
enum class ERequestFailure
{
    eBadRequest,  ///< no bytes, or a target without the address the transport needs
    eNoTransport, ///< the channel has no transmitter that carries requests
    eUnreachable, ///< the transport is not connected, or the entity refused the message
    eBusy,        ///< another request to the same ECU is outstanding
    eTimeout,     ///< no final response in time (P2, P2*, a completion timeout, the caller's bound)
    eEnded        ///< the network stopped while the request was outstanding
};

/// Thrown by a request that has no response; what() says why, GetFailure() which kind.
class VRequestError : public VException
{
public:
    /// An error of kind failure with its message.
    VRequestError(ERequestFailure failure, const VYAString& message);
    /// Copies kind and message.
    VRequestError(const VRequestError& other);
    ~VRequestError() override;

    /// Why the request has no response.
    ERequestFailure GetFailure() const { return mFailure; }

private:
    ERequestFailure mFailure;
};
