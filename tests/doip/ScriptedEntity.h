// A DoIP entity that plays a script against one tester, for the faults a real entity seldom
// shows: it listens on 127.0.0.1, on a port of the system's choosing, accepts one connection and
// runs the script on a thread of its own. Every wait is bounded, so a script that is not met ends;
// the bound is only an upper one, generous for a loaded machine.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DoIp/DoIpCodec.h"
#include "DoIp/VEndpoint.h"

// The accepted connection, as the script sees it.
class VScriptedPeer
{
public:
    virtual ~VScriptedPeer() = default;

    // The tester's next frame; nothing when the tester closed or sent none in time.
    virtual std::optional<DoIp::VFrame> ReadFrame() = 0;
    virtual void Send(const DoIp::VBytes& bytes) = 0;
    // One byte at a time, with a pause after each.
    virtual void Trickle(const DoIp::VBytes& bytes, std::chrono::milliseconds pause) = 0;
    // Whether the tester closes the connection within the wait.
    virtual bool SeesClose() = 0;
    virtual void Close() = 0;
    // Closes this connection, the listener staying open, and takes the tester's next one; false
    // when none came within the wait.
    virtual bool AcceptNext() = 0;

    // Reads the routing activation request and answers it with code for the requesting tester, in
    // the request's protocol version.
    void AnswerActivation(std::uint8_t code, std::uint16_t entityAddress = 0x1000);
    // Reads the next diagnostic message.
    std::optional<DoIp::VDiagnosticMessage> ReadDiagnostic();
};

class VScriptedEntity
{
public:
    using VScript = std::function<void(VScriptedPeer&)>;

    explicit VScriptedEntity(VScript script,
                             std::chrono::milliseconds wait = std::chrono::milliseconds(20000));
    // Join()s.
    ~VScriptedEntity();

    VScriptedEntity(const VScriptedEntity&) = delete;
    VScriptedEntity& operator=(const VScriptedEntity&) = delete;

    DoIp::VEndpoint Endpoint() const;
    // Waits for the script to end; then the connection is closed.
    void Join();
    // Every frame the script read, in order.
    std::vector<DoIp::VFrame> Received() const;

private:
    class VImpl;
    std::unique_ptr<VImpl> mpImpl;
};

// A listener on 127.0.0.1 that accepts nothing and whose queue of connections is full, so that a
// further attempt to connect is left waiting.
class VFullListener
{
public:
    VFullListener();
    ~VFullListener();

    VFullListener(const VFullListener&) = delete;
    VFullListener& operator=(const VFullListener&) = delete;

    DoIp::VEndpoint Endpoint() const;

private:
    class VImpl;
    std::unique_ptr<VImpl> mpImpl;
};

// A listener on 127.0.0.1 that accepts every connection and closes it at once, counting them.
class VClosingListener
{
public:
    VClosingListener();
    ~VClosingListener();

    VClosingListener(const VClosingListener&) = delete;
    VClosingListener& operator=(const VClosingListener&) = delete;

    DoIp::VEndpoint Endpoint() const;
    // Waits, at most ten seconds, until this many connections were accepted; gives how many were.
    unsigned AwaitAccepted(unsigned count) const;

private:
    class VImpl;
    std::unique_ptr<VImpl> mpImpl;
};

// A DoIP entity of ISO 13400-2:2019 alone on a UDP port of 127.0.0.1, for vehicle
// identification: a request of version 0x03 or 0xFF gets the announcement in version 0x03, one of
// another version a generic header NACK 0x00 (incorrect pattern format).
class VVersion3Announcer
{
public:
    explicit VVersion3Announcer(DoIp::VVehicleAnnouncement announcement);
    ~VVersion3Announcer();

    VVersion3Announcer(const VVersion3Announcer&) = delete;
    VVersion3Announcer& operator=(const VVersion3Announcer&) = delete;

    DoIp::VEndpoint Endpoint() const;

private:
    class VImpl;
    std::unique_ptr<VImpl> mpImpl;
};

// A tester that sends one frame and then holds its connection open, answering nothing, until it
// is destroyed.
class VSilentTester
{
public:
    VSilentTester(const DoIp::VEndpoint& entity, const DoIp::VBytes& frame);
    ~VSilentTester();

    VSilentTester(const VSilentTester&) = delete;
    VSilentTester& operator=(const VSilentTester&) = delete;

private:
    class VImpl;
    std::unique_ptr<VImpl> mpImpl;
};

// A tester that never reads: it connects with a small receive buffer, sends the first frame, then
// the second again and again until it has sent maxBytes or the entity took nothing for half a
// second, and closes. Gives the bytes sent.
std::size_t SendWithoutReading(const DoIp::VEndpoint& entity, const DoIp::VBytes& first,
                               const DoIp::VBytes& repeated, std::size_t maxBytes);

// Sends the frame in one datagram and gives the frame of the first datagram that comes back within
// wait, if any.
std::optional<DoIp::VFrame> ExchangeDatagram(const DoIp::VEndpoint& entity,
                                             const DoIp::VBytes& frame,
                                             std::chrono::milliseconds wait);

// A port on 127.0.0.1 that nothing listens on: held bound, never listening, until the process
// ends, so that a connection to it is refused.
std::uint16_t UnusedLoopbackPort();

// Frames as an entity sends them, for scripts.
DoIp::VBytes DiagnosticFrame(std::uint16_t source, std::uint16_t target,
                             const DoIp::VBytes& userData);
// echo: the previous message's bytes an entity may repeat in its acknowledgement.
DoIp::VBytes AckFrame(std::uint16_t source, std::uint16_t target, const DoIp::VBytes& echo = {});
DoIp::VBytes NackFrame(std::uint16_t source, std::uint16_t target, std::uint8_t code,
                       const DoIp::VBytes& echo = {});
