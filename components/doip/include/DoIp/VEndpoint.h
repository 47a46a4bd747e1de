#pragma once

#include <cstdint>
#include <string>

namespace DoIp
{

/// Where a DoIP entity is reached: "HOST:PORT", "[IPv6]:PORT". The host is a name or an address;
/// nothing here resolves it.
struct VEndpoint
{
    std::string mHost;       ///< a name or an address, without brackets
    std::uint16_t mPort = 0; ///< the port

    /// "127.0.0.1:13400", "[::1]:13400"
    std::string ToString() const;
};

/// Throws VDoIpError (eInvalidArgument) naming the text and what is wrong with it.
VEndpoint ParseEndpoint(const std::string& text);

} // namespace DoIp
