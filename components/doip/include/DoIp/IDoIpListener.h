#pragma once

#include <cstdint>
#include <vector>

#include "DoIp/VDoIpError.h"

namespace DoIp
{

/// What a connection hands its host unasked. Every call comes on the connection's I/O thread, one
/// at a time; a call must return soon and must not call the connection's blocking methods
/// (Connect, ActivateRouting, SendDiagnostic: they throw eWrongThread) nor Close it.
class IDoIpListener
{
public:
    virtual ~IDoIpListener() = default;

    /// A diagnostic message (0x8001) from an ECU to this tester (one to another tester is dropped):
    /// sourceAddress is the ECU's logical address, targetAddress the tester's, userData the UDS
    /// bytes.
    virtual void OnDiagnosticMessage(std::uint16_t sourceAddress, std::uint16_t targetAddress,
                                     const std::vector<std::uint8_t>& userData) = 0;

    /// A fault that leaves the connection open: a generic header NACK from the entity (eHeaderNack;
    /// every waiter for an acknowledgement has had it too), or a frame we refused and skipped
    /// (eProtocolViolation: unknown payload type, message too large).
    virtual void OnProtocolFault(const VDoIpError& fault) = 0;

    /// A diagnostic message from sourceAddress to this tester whose payload, payloadLength bytes,
    /// is above the connection's maximum: refused and skipped (OnProtocolFault has told of it
    /// too). Nothing by default.
    virtual void OnOversizedDiagnosticMessage(std::uint16_t sourceAddress,
                                              std::uint32_t payloadLength)
    {
        static_cast<void>(sourceAddress);
        static_cast<void>(payloadLength);
    }

    /// The connection ended other than by Close(): the entity closed it (eConnectionClosed) or sent
    /// a frame that lost the framing (eProtocolViolation). Called once; every waiter has had the
    /// same error.
    virtual void OnConnectionLost(const VDoIpError& cause) = 0;
};

} // namespace DoIp
