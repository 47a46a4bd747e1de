/*
 * Speaks DoIP over one blocking TCP connection. The constructor connects and activates routing, so
 * a constructed client is ready for requests; Request then sends a diagnostic message, waits for
 * its acknowledgement and returns the final answer. Write and ReadFrame handle the eight-byte
 * frame header. Requests must run one after another, because they read from the same socket.
 */
#include "PlainDoIpClient.h"

#include <array>
#include <stdexcept>

#include <asio.hpp>

namespace
{

using asio::ip::tcp;
using VBytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kVersion = 0x02;
constexpr std::uint16_t kRoutingActivationRequest = 0x0005;
constexpr std::uint16_t kRoutingActivationResponse = 0x0006;
constexpr std::uint16_t kDiagnosticMessage = 0x8001;
constexpr std::uint16_t kDiagnosticAck = 0x8002;

// Most significant byte first, as the protocol demands: 0x8001 is appended as 80 01.
void Put16(VBytes& ioBytes, std::uint16_t value)
{
    ioBytes.push_back(static_cast<std::uint8_t>(value >> 8));
    ioBytes.push_back(static_cast<std::uint8_t>(value));
}

std::uint16_t Get16(const std::uint8_t* pBytes)
{
    return static_cast<std::uint16_t>(pBytes[0] << 8 | pBytes[1]);
}

} // namespace

class VPlainDoIpClient::VImpl
{
public:
    VImpl(const std::string& host, std::uint16_t port, std::uint16_t testerAddress)
        : mTesterAddress(testerAddress)
    {
        mSocket.connect(tcp::endpoint(asio::ip::make_address(host), port));
        // Turns off Nagle's algorithm, which could hold a small request back until earlier data is
        // acknowledged.
        mSocket.set_option(tcp::no_delay(true));
        VBytes payload;
        Put16(payload, testerAddress);
        payload.insert(payload.end(), {0x00, 0, 0, 0, 0});
        Write(kRoutingActivationRequest, payload);
        const VBytes response = ReadFrame(kRoutingActivationResponse);
        // Two addresses of two bytes each come before the response code, hence index 4; 0x10 means
        // routing was activated. The size is tested first so that the index is valid.
        if (response.size() < 5 || response[4] != 0x10)
            throw std::runtime_error("routing activation denied");
    }

    VBytes Request(std::uint16_t target, const VBytes& request)
    {
        VBytes payload;
        Put16(payload, mTesterAddress);
        Put16(payload, target);
        payload.insert(payload.end(), request.begin(), request.end());
        Write(kDiagnosticMessage, payload);
        const VBytes ack = ReadFrame(kDiagnosticAck);
        // The acknowledgement comes from the ECU, so its first address, the source, must equal the
        // target of the request.
        if (ack.size() < 5 || Get16(ack.data()) != target)
            throw std::runtime_error("no acknowledgement from the target");
        for (;;)
        {
            const VBytes message = ReadFrame(kDiagnosticMessage);
            if (message.size() < 5 || Get16(message.data()) != target)
                continue;
            VBytes response(message.begin() + 4, message.end());
            // 7F xx 78 means the ECU is still working, so the loop waits for another message.
            // After request 22, the answer 7F 22 78 is passed over, whereas 7F 22 31 is final and
            // returned.
            const bool pending = response.size() == 3 && response[0] == 0x7F && response[2] == 0x78;
            if (!pending)
                return response;
        }
    }

private:
    void Write(std::uint16_t type, const VBytes& payload)
    {
        VBytes frame{kVersion, static_cast<std::uint8_t>(~kVersion)};
        Put16(frame, type);
        // The 32-bit length goes out as two halves, the high one first: 70000 bytes give 0x0001
        // and 0x1170.
        Put16(frame, static_cast<std::uint16_t>(payload.size() >> 16));
        Put16(frame, static_cast<std::uint16_t>(payload.size()));
        frame.insert(frame.end(), payload.begin(), payload.end());
        asio::write(mSocket, asio::buffer(frame));
    }

    // The payload of the next frame of this type; others are passed over.
    VBytes ReadFrame(std::uint16_t type)
    {
        for (;;)
        {
            std::array<std::uint8_t, 8> header{};
            asio::read(mSocket, asio::buffer(header));
            const std::uint32_t length = static_cast<std::uint32_t>(Get16(header.data() + 4))
                                             << 16 |
                                         Get16(header.data() + 6);
            // Tested before the payload is allocated, so a received length cannot demand more than
            // 65536 bytes; exactly 65536 still passes.
            if (length > 0x10000)
                throw std::runtime_error("a frame above 64 KiB");
            VBytes payload(length);
            // The payload is read even when the type does not match, because the stream must stand
            // at the next header before the loop goes round.
            asio::read(mSocket, asio::buffer(payload));
            if (Get16(header.data() + 2) == type)
                return payload;
        }
    }

    std::uint16_t mTesterAddress;
    // Must stay declared before mSocket, which is constructed from it and has to be destroyed
    // first.
    asio::io_context mIo;
    tcp::socket mSocket{mIo};
};

VPlainDoIpClient::VPlainDoIpClient(const std::string& host, std::uint16_t port,
                                   std::uint16_t testerAddress)
    : mpImpl(std::make_unique<VImpl>(host, port, testerAddress))
{
}

// Defaulted here, where VImpl is a complete type, as deleting it through a unique_ptr requires.
VPlainDoIpClient::~VPlainDoIpClient() = default;

std::vector<std::uint8_t> VPlainDoIpClient::Request(std::uint16_t target,
                                                    const std::vector<std::uint8_t>& request)
{
    return mpImpl->Request(target, request);
}
