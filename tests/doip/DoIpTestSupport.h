// What the DoIP tests share: the addresses of their vehicle and a way to look at a call's error.
#pragma once

#include <cstdint>
#include <optional>

#include "DoIp/VDoIpError.h"

constexpr std::uint16_t kTester = 0x0E80;
constexpr std::uint16_t kEngine = 0x1001;
constexpr std::uint16_t kBrake = 0x1002;

// Runs a call and gives the DoIP error it ended with, if any.
template <typename TCall> std::optional<DoIp::VDoIpError> ErrorOf(TCall call)
{
    try
    {
        call();
    }
    catch (const DoIp::VDoIpError& error)
    {
        return error;
    }
    return std::nullopt;
}
