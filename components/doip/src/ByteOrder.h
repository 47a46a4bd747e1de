// The network byte order of DoIP's fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DoIp
{

// The high byte goes first: 0x1234 is appended as 0x12, 0x34.
inline void PutU16(std::vector<std::uint8_t>& ioBytes, std::uint16_t value)
{
    ioBytes.push_back(static_cast<std::uint8_t>(value >> 8));
    ioBytes.push_back(static_cast<std::uint8_t>(value));
}

inline void PutU32(std::vector<std::uint8_t>& ioBytes, std::uint32_t value)
{
    PutU16(ioBytes, static_cast<std::uint16_t>(value >> 16));
    PutU16(ioBytes, static_cast<std::uint16_t>(value));
}

// Reads two bytes unchecked, so the caller must have checked the length.
inline std::uint16_t GetU16(const std::uint8_t* pBytes)
{
    return static_cast<std::uint16_t>((pBytes[0] << 8) | pBytes[1]);
}

// The upper half is widened before the shift, which could otherwise overflow a promoted int.
inline std::uint32_t GetU32(const std::uint8_t* pBytes)
{
    return (static_cast<std::uint32_t>(GetU16(pBytes)) << 16) | GetU16(pBytes + 2);
}

} // namespace DoIp
