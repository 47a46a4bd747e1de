// A tester's TCP connection to one DoIP entity (gateway), with an I/O thread of its own that
// reads the entity's frames, answers its alive checks and hands diagnostic messages to a
// listener. The blocking calls may come from any threads but the I/O thread, several at once.
// The I/O thread sleeps in its event loop until bytes come or a write it took over can go on: it
// neither polls nor spins, and an idle connection costs no wake-up. A caller whose frame finds no
// write under way writes it on its own thread, sparing the I/O thread a wake-up; frames that come
// meanwhile (the I/O thread's own answers among them) queue behind it and go out together, in one
// write, and what the entity does not take at once the I/O thread writes. Each caller sleeps on a
// condition of its own until its answer or its deadline comes.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "DoIp/DoIpCodec.h"
#include "DoIp/IDoIpListener.h"
#include "DoIp/VDoIpError.h"
#include "DoIp/VEndpoint.h"
#include "DoIp/VTlsSettings.h"

namespace DoIp
{

/// What a connection accepts and speaks.
struct VConnectionSettings
{
    /// A frame whose payload is longer is refused (generic header NACK 0x02) and skipped.
    std::uint32_t mMaxPayloadLength = 0x10000;
    /// The protocol version of the frames sent and taken.
    std::uint8_t mProtocolVersion = kProtocolVersion2012;
    /// Shown each frame as it is queued to be sent (bSent), in sending order and on the sender's
    /// thread, and as it is read whole, on the I/O thread; it must neither block nor call the
    /// connection.
    std::function<void(bool bSent, std::uint16_t payloadType, const std::uint8_t* pPayload,
                       std::size_t payloadSize)>
        mFrameObserver = nullptr;
    /// Set: the connection runs a TLS handshake with these after the TCP connection is made, and
    /// every frame goes through TLS (1.2 or newer).
    std::optional<VTlsSettings> mTls = std::nullopt;
};

/// The outcome of a routing activation.
struct VRoutingActivation
{
    std::uint16_t mTesterAddress = 0; ///< the tester's logical address activated
    std::uint16_t mEntityAddress = 0; ///< the entity's logical address, from its response
    std::uint8_t mCode = kRoutingSuccessfullyActivated; ///< the final response code
};

/// A tester's TCP connection to one DoIP entity, with an I/O thread of its own; see the
/// header's comment for its threads.
class VDoIpConnection
{
public:
    /// pListener is not owned and must outlive the connection; null hands nothing on.
    explicit VDoIpConnection(IDoIpListener* pListener, VConnectionSettings settings = {});
    /// Close()s.
    ~VDoIpConnection();

    VDoIpConnection(const VDoIpConnection&) = delete;
    VDoIpConnection& operator=(const VDoIpConnection&) = delete;

    /// Resolves the host and connects within timeout (with TLS: the handshake too, within the same
    /// timeout again), then starts the I/O thread. Once only. Throws eInvalidArgument (also a TLS
    /// file that cannot be used, or TLS in a build without it), eResolveFailed,
    /// eConnectionRefused, eConnectFailed, eTlsFailed, eTimeout, eClosed.
    void Connect(const VEndpoint& endpoint, std::chrono::milliseconds timeout);

    /// Routing activation (0x0005) with the tester's logical address, the activation type and,
    /// when given, the four OEM-specific bytes; waits for the response (0x0006). After 0x11
    /// (confirmation required) it waits on, within the same timeout, for the final response. A
    /// response that names another tester is refused (eProtocolViolation). Throws
    /// eActivationDenied with the response's code, eTimeout, and the connection's errors, each
    /// naming the step and the protocol version.
    VRoutingActivation
    ActivateRouting(std::uint16_t testerAddress, std::chrono::milliseconds timeout,
                    std::uint8_t activationType = 0x00,
                    const std::optional<std::array<std::uint8_t, 4>>& oemSpecific = std::nullopt);

    /// Sends a diagnostic message (0x8001) from the activated tester address to targetAddress (an
    /// ECU's or a functional logical address) and waits for its acknowledgement (0x8002). Several
    /// callers may wait at once; an acknowledgement is matched by its addresses (the ECU's as its
    /// source, the tester's as its target) and, when it echoes the message's first bytes, by
    /// those, else in sending order. A message whose caller timed out keeps its place for 2 s, so
    /// that its late acknowledgement is not taken for a later message's. The response comes later,
    /// to the listener, and may come before this returns: register what awaits it first. A
    /// response of targetAddress to the message's service while its acknowledgement is awaited
    /// fails it and goes to no listener, so a caller sends an ECU a message of a service only
    /// once no earlier one of that service to it may still be answered. An
    /// entity that takes none of the frame's bytes for 2000 ms loses the connection
    /// (eConnectionClosed). Throws eDiagnosticNack with the NACK code, eHeaderNack, eTimeout,
    /// eNotActivated, eConnectionClosed, eProtocolViolation (also an acknowledgement with its
    /// addresses swapped, and a response to the message from its target before its
    /// acknowledgement, which goes to no listener), eClosed, eWrongThread.
    void SendDiagnostic(std::uint16_t targetAddress, const std::vector<std::uint8_t>& userData,
                        std::chrono::milliseconds ackTimeout);

    /// Ends every waiter with eClosed, closes the socket and joins the I/O thread; the
    /// listener is not called again. Idempotent; not from the listener.
    void Close();

    /// Connected, and neither closed nor lost.
    bool IsOpen() const;
    /// The endpoint given to Connect.
    const VEndpoint& Endpoint() const;

private:
    class VImpl;
    std::unique_ptr<VImpl> mpImpl;
};

} // namespace DoIp
