// What went wrong talking to a DoIP entity. The message names the entity's endpoint (where
// known), what was being done and the cause, with the standard's code and name where one came.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace DoIp
{

enum class EDoIpError
{
    eInvalidArgument,   ///< an endpoint text that is no HOST:PORT, an empty payload, ...
    eResolveFailed,     ///< the host name is not known
    eConnectionRefused, ///< nothing listens at the endpoint
    eConnectFailed,     ///< any other reason the TCP connection could not be made
    eTimeout,           ///< no connection, activation response or acknowledgement in time
    eActivationDenied,  ///< a final routing activation response other than 0x10; Code()
    eHeaderNack,        ///< the entity refused a message of ours with a generic header NACK; Code()
    eDiagnosticNack,    ///< the entity refused a diagnostic message with 0x8003; Code()
    eProtocolViolation, ///< the entity sent a frame we refuse; Code() is our generic NACK code,
                        /// or 0 for an acknowledgement with its addresses swapped or a routing
                        /// activation response naming another tester
    eConnectionClosed,  ///< the entity closed the connection (MidFrame(): inside a frame)
    eClosed,            ///< Close() was called, or the connection was never opened
    eNotActivated,      ///< a diagnostic message before routing activation succeeded
    eWrongThread,       ///< a blocking call from the connection's own I/O thread (the listener)
    eTlsFailed ///< the TLS handshake failed (the entity's certificate, or the entity refused)
};

/// What went wrong talking to a DoIP entity; what() names the endpoint, the step and the cause.
class VDoIpError : public std::runtime_error
{
public:
    /// An error of the kind with its message, the code it carries and whether the connection
    /// was lost inside a frame.
    VDoIpError(EDoIpError kind, const std::string& message, std::uint8_t code = 0,
               bool midFrame = false);

    /// What went wrong.
    EDoIpError Kind() const { return mKind; }
    /// The routing activation response code, the generic header NACK code or the diagnostic NACK
    /// code, for the kinds that carry one; else 0.
    std::uint8_t Code() const { return mCode; }
    /// For eConnectionClosed: whether it was lost inside a frame.
    bool MidFrame() const { return mbMidFrame; }

private:
    EDoIpError mKind;
    std::uint8_t mCode;
    bool mbMidFrame;
};

} // namespace DoIp
