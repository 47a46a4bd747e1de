#pragma once

#include <chrono>
#include <vector>

#include "DoIp/DoIpCodec.h"
#include "DoIp/VEndpoint.h"

namespace DoIp
{

/// An entity that answered a vehicle identification request.
struct VIdentifiedEntity
{
    VEndpoint mFrom;                    ///< the address and port the response came from
    VVehicleAnnouncement mAnnouncement; ///< what it answered
};

/// Sends one vehicle identification request (0x0001) over UDP to target, the only address it
/// sends to (a broadcast address only if the caller names one), and collects the responses
/// (0x0004) that arrive within window, in arrival order. Anything else received is ignored. The
/// request carries protocolVersion; sent with kDefaultVersion, as a tester that does not know the
/// entity's version does, it takes responses of every version.
/// Throws VDoIpError (eInvalidArgument, eResolveFailed, eConnectFailed) when it cannot send.
std::vector<VIdentifiedEntity>
IdentifyVehicles(const VEndpoint& target, std::chrono::milliseconds window,
                 std::uint8_t protocolVersion = kProtocolVersion2012);

} // namespace DoIp
