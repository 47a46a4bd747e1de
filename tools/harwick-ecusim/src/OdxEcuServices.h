// An ECU's UDS services answered from ODX data: a request that its services' request constants
// name gets that service's positive response, made once from the data's values (defaults, else
// zero, else those given); any other request gets the negative response its first unknown byte
// calls for.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DoIp/DoIpCodec.h"
#include "EcuSim/SimulatorConfig.h"

class VOdxServiceCatalog;

// Physical values by parameter name, for each service by short name.
using VServiceValues = std::map<std::string, std::map<std::string, std::string>>;

class VOdxEcuServices : public IEcuServices
{
public:
    // The services of the layer; a service whose response cannot be made is answered with
    // generalReject and named in ioNotes, and a value for a service the layer lacks is refused
    // with std::runtime_error.
    VOdxEcuServices(const VOdxServiceCatalog& catalog, const std::string& layer,
                    const VServiceValues& values, std::vector<std::string>& ioNotes);

    std::optional<DoIp::VBytes> Answer(const DoIp::VBytes& request) const override;

private:
    struct VService
    {
        DoIp::VBytes mPrefix;
        // Whether the request is its constants alone, so that its length is theirs.
        bool mbConstantsOnly = false;
        std::size_t mLength = 0;
        std::optional<DoIp::VBytes> mPositive;
        bool mbRefused = false;
    };

    const VService* Match(const DoIp::VBytes& request) const;
    std::uint8_t RefusalOf(const DoIp::VBytes& request) const;

    std::vector<VService> mServices;
};
