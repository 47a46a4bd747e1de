// The UDS services a simulated ECU serves, as bytes in and bytes out; no response where the
// request suppresses it, or where a functional request meets a service, sub-function or data
// identifier the ECU lacks (ISO 14229-1 keeps such ECUs silent).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "EcuSim/SimulatorConfig.h"

// The negative response codes the simulated ECUs give, and the sub-function's suppress bit.
constexpr std::uint8_t kServiceNotSupported = 0x11;
constexpr std::uint8_t kSubFunctionNotSupported = 0x12;
constexpr std::uint8_t kIncorrectLength = 0x13;
constexpr std::uint8_t kRequestOutOfRange = 0x31;
constexpr std::uint8_t kSuppressBit = 0x80;

struct VEcuState
{
    VSimulatedEcu mEcu;
    std::uint8_t mSession = 0x01;
    // What mEcu.mpServices keep, made at the first request.
    std::unique_ptr<IEcuServices::IMemory> mpMemory = nullptr;
};

std::optional<DoIp::VBytes> AnswerUds(VEcuState& ioEcu, const DoIp::VBytes& request,
                                      bool functional);

constexpr std::uint8_t kNegativeResponse = 0x7F;
constexpr std::uint8_t kResponsePending = 0x78;
