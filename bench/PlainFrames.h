// DoIP frames written and read by hand on a blocking socket, for the benchmarks' plain tester and
// entity: no Asio, no library.
#pragma once

#include <cstdint>
#include <vector>

using VBytes = std::vector<std::uint8_t>;

struct VPlainFrame
{
    std::uint16_t mType = 0;
    VBytes mPayload;
};

// Throws std::runtime_error when the socket takes not all of it.
void WritePlainFrame(int socket, std::uint16_t type, const VBytes& payload);
// Throws std::runtime_error when the stream ends first.
VPlainFrame ReadPlainFrame(int socket);
