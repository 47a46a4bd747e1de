// The DoIP entity the simulator plays, without its sockets: what it answers to each frame a
// tester sends, over TCP or UDP.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "DoIp/DoIpCodec.h"
#include "EcuSim/SimulatorConfig.h"
#include "UdsServer.h"

// A frame to send, after a delay for a response that was announced as pending.
struct VOutgoing
{
    DoIp::VBytes mFrame;
    std::chrono::milliseconds mDelay{0};
};

// What one TCP connection has activated.
struct VTesterSession
{
    std::optional<std::uint16_t> mTesterAddress;
};

class VSimulatedEntity
{
public:
    explicit VSimulatedEntity(VSimulatorConfig config);

    std::vector<VOutgoing> AnswerTcp(VTesterSession& ioSession, const DoIp::VFrame& frame);
    std::optional<DoIp::VBytes> AnswerUdp(const DoIp::VFrame& frame) const;

    void SetResponsePending(std::uint16_t logicalAddress, std::chrono::milliseconds delay);
    DoIp::VBytes Frame(DoIp::EPayloadType type, const DoIp::VBytes& payload) const;

private:
    std::vector<VOutgoing> ActivateRouting(VTesterSession& ioSession, const DoIp::VFrame& frame);
    std::vector<VOutgoing> Diagnose(const VTesterSession& session, const DoIp::VFrame& frame);
    void Answer(VEcuState& ioEcu, std::uint16_t tester, const DoIp::VBytes& request,
                bool functional, std::vector<VOutgoing>& ioOut);
    VEcuState* FindEcu(std::uint16_t logicalAddress);
    DoIp::VBytes Announcement() const;

    VSimulatorConfig mConfig;
    std::vector<VEcuState> mEcus;
};
