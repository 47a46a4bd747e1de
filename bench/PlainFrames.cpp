#include "PlainFrames.h"

#include <stdexcept>
#include <sys/socket.h>

namespace
{

void ReadExactly(int socket, std::uint8_t* pBytes, std::size_t size)
{
    for (std::size_t done = 0; done < size;)
    {
        const ssize_t got = recv(socket, pBytes + done, size - done, 0);
        if (got <= 0)
            throw std::runtime_error("plain frames: the connection ended");
        done += static_cast<std::size_t>(got);
    }
}

} // namespace

void WritePlainFrame(int socket, std::uint16_t type, const VBytes& payload)
{
    const auto length = static_cast<std::uint32_t>(payload.size());
    VBytes frame = {0x02,
                    0xFD,
                    std::uint8_t(type >> 8),
                    std::uint8_t(type),
                    std::uint8_t(length >> 24),
                    std::uint8_t(length >> 16),
                    std::uint8_t(length >> 8),
                    std::uint8_t(length)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    if (send(socket, frame.data(), frame.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(frame.size()))
        throw std::runtime_error("plain frames: cannot send");
}

VPlainFrame ReadPlainFrame(int socket)
{
    std::uint8_t header[8];
    ReadExactly(socket, header, sizeof header);
    VPlainFrame frame;
    frame.mType = std::uint16_t(header[2] << 8 | header[3]);
    const std::uint32_t length = std::uint32_t(header[4]) << 24 | std::uint32_t(header[5]) << 16 |
                                 std::uint32_t(header[6]) << 8 | header[7];
    frame.mPayload.resize(length);
    ReadExactly(socket, frame.mPayload.data(), frame.mPayload.size());
    return frame;
}
