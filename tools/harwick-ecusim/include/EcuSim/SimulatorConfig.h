// What the simulator plays: one DoIP entity and the ECUs behind it, from a JSON file (see the
// "ECU simulator" section of docs/doip.md).
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DoIp/DoIpCodec.h"

// An ECU's services answered from another source than the fields of VSimulatedEcu (ODX data).
class IEcuServices
{
public:
    // What one simulated ECU was told while the simulator runs; each has its own.
    class IMemory
    {
    public:
        virtual ~IMemory() = default;
    };

    virtual ~IEcuServices() = default;
    virtual std::unique_ptr<IMemory> NewMemory() const = 0;
    // No answer where the request suppresses the positive response, or where the service has
    // none. ioMemory is one that NewMemory made.
    virtual std::optional<DoIp::VBytes> Answer(const DoIp::VBytes& request,
                                               IMemory& ioMemory) const = 0;
};

struct VSimulatedDtc
{
    std::uint32_t mCode = 0; // three bytes
    std::uint8_t mStatus = 0;
};

struct VSimulatedEcu
{
    std::string mName;
    std::uint16_t mLogicalAddress = 0;
    // Read by 0x22, written by 0x2E; a write keeps the DID's length.
    std::map<std::uint16_t, DoIp::VBytes> mDataIdentifiers;
    std::vector<VSimulatedDtc> mDtcs;
    std::uint16_t mP2Ms = 50;
    std::uint16_t mP2StarMs = 5000;
    // Above zero: every request is answered 7F <sid> 78 first and its response this much later.
    std::chrono::milliseconds mResponsePending{0};
    // Set: these answer in place of the services above.
    std::shared_ptr<const IEcuServices> mpServices;
};

// Logical addresses from mFirst to mLast, both included.
struct VAddressRange
{
    std::uint16_t mFirst = 0;
    std::uint16_t mLast = 0;
};

struct VSimulatorConfig
{
    std::string mVin;
    std::uint16_t mEntityAddress = 0x1000; // the gateway's logical address
    DoIp::VEntityId mEid{};
    DoIp::VEntityId mGid{};
    std::uint16_t mFunctionalAddress = 0xE400;
    // The TCP sockets it serves at once, as its entity status says; a routing activation beyond
    // them is denied with 0x01.
    std::uint8_t mMaxSockets = 16;
    // The tester addresses a routing activation is granted to; others are denied with 0x00.
    std::vector<VAddressRange> mTesterAddresses{{0x0E00, 0x0FFF}};
    // Above zero: a connection not activated this long after it was made, or one activated that
    // sends nothing for this long, is closed (ISO 13400-2's initial and general inactivity).
    std::chrono::milliseconds mInitialInactivity{0};
    std::chrono::milliseconds mGeneralInactivity{0};
    std::vector<VSimulatedEcu> mEcus;
};

class VSimulatorConfigError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Throws VSimulatorConfigError naming the file and the field.
VSimulatorConfig ReadSimulatorConfig(const std::string& path);
VSimulatorConfig ParseSimulatorConfig(const std::string& json, const std::string& origin);
