// The ECUs and tester present messages the schedule and timer tests share: a period of 100 ms
// from a start at the clock's epoch.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "Request/VTesterPresentSchedule.h"

namespace TesterPresentMessages
{

using VClock = VTesterPresentSchedule::VClock;

const VClock::time_point kStart{};
const VResponder kEngine{"Engine", 0x0010};
const VResponder kGearbox{"Gearbox", 0x0011};
const VResponder kBody{"Body", 0x0012};
const std::uint16_t kFunctional = 0xE400;
const std::vector<unsigned char> kSuppressed = {0x3E, 0x80};

// 3E 00 to the ECU, fixed periodic unless bOnIdle, its response awaited.
inline VTesterPresentMessage Physical(const VResponder& ecu, bool bOnIdle = false)
{
    VTesterPresentMessage message;
    message.mTargetAddress = ecu.mAddress;
    message.mEcus = {ecu};
    message.mPeriod = std::chrono::milliseconds(100);
    message.mbOnIdle = bOnIdle;
    return message;
}

// To kFunctional for the ECUs: 3E 00 awaited, or 3E 80 with nothing awaited.
inline VTesterPresentMessage Functional(std::vector<VResponder> ecus, bool bResponseExpected)
{
    VTesterPresentMessage message = Physical(ecus.front());
    message.mEcus = std::move(ecus);
    message.mbFunctional = true;
    message.mTargetAddress = kFunctional;
    message.mbResponseExpected = bResponseExpected;
    if (!bResponseExpected)
        message.mBytes = kSuppressed;
    return message;
}

} // namespace TesterPresentMessages
