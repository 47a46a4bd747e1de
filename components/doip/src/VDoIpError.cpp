/*
 * Adds a kind, a code and a mid-frame flag to the runtime_error text.
 */
#include "DoIp/VDoIpError.h"

namespace DoIp
{

VDoIpError::VDoIpError(EDoIpError kind, const std::string& message, std::uint8_t code,
                       bool midFrame)
    : std::runtime_error(message), mKind(kind), mCode(code), mbMidFrame(midFrame)
{
}

} // namespace DoIp
