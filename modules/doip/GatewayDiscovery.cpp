#include "GatewayDiscovery.h"

#include <chrono>
#include <vector>

#include "DoIp/VehicleIdentification.h"
#include "Utility/VFatalException.h"

namespace
{

// ISO 13400-2's A_DoIP_Ctrl: how long entities may take to answer.
const std::chrono::milliseconds kAnswerWindow(1000);

} // namespace

DoIp::VEndpoint DiscoverGateway(const std::string& identificationAddress, std::uint16_t tcpPort,
                                const std::string& owner)
{
    const std::vector<DoIp::VIdentifiedEntity> entities = DoIp::IdentifyVehicles(
        DoIp::ParseEndpoint(identificationAddress), kAnswerWindow, DoIp::kDefaultVersion);
    if (entities.size() != 1)
        throw VFatalException((owner + ": " + std::to_string(entities.size()) +
                               " DoIP entities answered the vehicle identification request to " +
                               identificationAddress + " within " +
                               std::to_string(kAnswerWindow.count()) +
                               " ms; one is needed, or its HOST:PORT")
                                  .c_str());
    return DoIp::VEndpoint{entities[0].mFrom.mHost, tcpPort};
}
