#pragma once

#include <cstdint>
#include <string>

#include "DoIp/VEndpoint.h"

// The one DoIP entity that answers a vehicle identification request sent to the address the host
// named ("HOST:PORT", UDP): the address it answered from, on the TCP port given. None or more
// than one answering within a second is a VFatalException naming the owner, the address and how
// many answered; a request that cannot be sent throws DoIp::VDoIpError.
DoIp::VEndpoint DiscoverGateway(const std::string& identificationAddress, std::uint16_t tcpPort,
                                const std::string& owner);
