/*
 * Converts between HOST:PORT text and a VEndpoint. ParseEndpoint splits off the host, then hands
 * the rest to ParsePort. A failure in either goes through Refuse, which throws, so a returned
 * endpoint has a host and a non-zero port.
 */
#include "DoIp/VEndpoint.h"

#include <cctype>

#include "DoIp/VDoIpError.h"

namespace DoIp
{
namespace
{

[[noreturn]] void Refuse(const std::string& text, const char* pCause)
{
    throw VDoIpError(EDoIpError::eInvalidArgument,
                     "DoIP endpoint \"" + text + "\" is not HOST:PORT: " + pCause);
}

std::uint16_t ParsePort(const std::string& text, const std::string& port)
{
    // Five digits at most keep the value at 99999 or below, so it cannot overflow before the range
    // check.
    if (port.empty() || port.size() > 5)
        Refuse(text, "the port is not a number from 1 to 65535");
    unsigned value = 0;
    for (char digit : port)
    {
        // isdigit is undefined for negative values other than EOF, which a plain char may hold.
        if (!std::isdigit(static_cast<unsigned char>(digit)))
            Refuse(text, "the port is not a number from 1 to 65535");
        value = value * 10 + static_cast<unsigned>(digit - '0');
    }
    if (value == 0 || value > 65535)
        Refuse(text, "the port is not a number from 1 to 65535");
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::string VEndpoint::ToString() const
{
    const bool bracketed = mHost.find(':') != std::string::npos;
    return (bracketed ? "[" + mHost + "]" : mHost) + ":" + std::to_string(mPort);
}

VEndpoint ParseEndpoint(const std::string& text)
{
    VEndpoint endpoint;
    std::string::size_type portStart = 0;
    if (!text.empty() && text[0] == '[')
    {
        // For "[::1]:13400", close is 4, the host is "::1" and the port starts at 6.
        const auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            Refuse(text, "an IPv6 address is written [ADDRESS]:PORT");
        endpoint.mHost = text.substr(1, close - 1);
        portStart = close + 2;
    }
    else
    {
        const auto colon = text.rfind(':');
        if (colon == std::string::npos)
            Refuse(text, "the port is missing");
        endpoint.mHost = text.substr(0, colon);
        // In "::1:13400" the last colon could belong to the address, so brackets are required.
        if (endpoint.mHost.find(':') != std::string::npos)
            Refuse(text, "an IPv6 address is written [ADDRESS]:PORT");
        portStart = colon + 1;
    }
    if (endpoint.mHost.empty())
        Refuse(text, "the host is missing");
    endpoint.mPort = ParsePort(text, text.substr(portStart));
    return endpoint;
}

} // namespace DoIp
