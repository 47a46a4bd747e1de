// An ECU's UDS services answered from ODX data: a request that its services' request constants
// name gets that service's positive response, made once from the data's values (defaults, else
// zero, else those given); any other request gets the negative response its first unknown byte
// calls for; where values of a request's parameters are given, only that request. What a tester
// writes to a data identifier is what a read of it answers then, a clear of the fault memory
// empties the DTC list it reports by status mask, and the read of the active session answers the
// session started last.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DoIp/DoIpCodec.h"
#include "EcuSim/SimulatorConfig.h"
#include "OdxServices/VOdxServices.h"

// Physical values by parameter name, for each service by short name.
using VServiceValues = std::map<std::string, std::map<std::string, std::string>>;

// The services of an archive, which its ECUs share (in every simulator of one configuration),
// asked one at a time.
struct VGuardedCatalog
{
    explicit VGuardedCatalog(const std::string& path) : mCatalog(path) {}

    VOdxServiceCatalog mCatalog;
    std::mutex mMutex;
};

class VOdxEcuServices : public IEcuServices
{
public:
    // The services of the layer; a service whose response cannot be made is answered with
    // generalReject and named in ioNotes, and a value for a service the layer lacks is refused
    // with std::runtime_error.
    VOdxEcuServices(std::shared_ptr<VGuardedCatalog> pCatalog, const std::string& layer,
                    const VServiceValues& values, std::vector<std::string>& ioNotes);

    std::unique_ptr<IMemory> NewMemory() const override;
    std::optional<DoIp::VBytes> Answer(const DoIp::VBytes& request,
                                       IMemory& ioMemory) const override;

private:
    struct VService
    {
        std::string mName;
        DoIp::VBytes mPrefix;
        // Whether the request is its constants alone, so that its length is theirs.
        bool mbConstantsOnly = false;
        std::size_t mLength = 0;
        // The request the responses were made for, and the positive response's short name.
        DoIp::VBytes mRequest;
        std::string mResponse;
        std::optional<DoIp::VBytes> mPositive;
        // A report of DTCs by status mask: its positive response with no DTC, if the data
        // allows none.
        std::optional<DoIp::VBytes> mCleared;
        // The only request answered positively, where values of its parameters were given (a
        // security access key).
        std::optional<DoIp::VBytes> mExpected;
        // The read of the active session: its positive response in each session that a 10 of
        // the ECU starts, by the session.
        std::map<std::uint8_t, DoIp::VBytes> mSessions;
        // A write of a data identifier: the service that reads it, by index.
        std::optional<std::size_t> mRead;
        bool mbRefused = false;
    };

    VService Made(const VOdxServiceInfo& info, std::map<std::string, std::string> values,
                  std::vector<std::string>& ioNotes) const;
    std::optional<DoIp::VBytes> Cleared(const VService& report, const VOdxMessageInfo& response,
                                        std::map<std::string, std::string> values) const;
    void LinkWritesToReads();
    void LinkSessionsToTheirRead();
    const VService* Match(const DoIp::VBytes& request) const;
    std::uint8_t RefusalOf(const DoIp::VBytes& request) const;
    std::optional<DoIp::VBytes> ReadAfterWrite(const VService& write,
                                               const DoIp::VBytes& request) const;

    std::shared_ptr<VGuardedCatalog> mpCatalog;
    std::string mLayer;
    std::vector<VService> mServices;
};
