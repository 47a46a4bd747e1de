#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

/// The requests that ended without their answer while the ECU may still send it, by the ECU's
/// address and the service. Not locked: its owner locks.
class VLateResponses
{
public:
    /// The clock of its times.
    using VClock = std::chrono::steady_clock;

    /// The ECU may answer the request until then.
    void Expect(std::uint16_t address, const std::vector<unsigned char>& request,
                VClock::time_point until);
    /// Until when a late answer to a request of the service may still come from the address;
    /// nothing when none may.
    std::optional<VClock::time_point> Until(std::uint16_t address, unsigned char service,
                                            VClock::time_point now);
    /// Whether the message is the late final answer to an expected request, which it then no
    /// longer waits for. A late response pending is not final.
    bool Take(std::uint16_t address, const std::vector<unsigned char>& message,
              VClock::time_point now);

private:
    struct VLate
    {
        std::vector<unsigned char> mRequest;
        VClock::time_point mUntil;
    };

    std::map<std::pair<std::uint16_t, unsigned char>, VLate> mLate;
};
