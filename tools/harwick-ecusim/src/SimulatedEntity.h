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
    // The version of the tester's last frame, which the answers carry.
    std::uint8_t mVersion = DoIp::kProtocolVersion2012;
};

class VSimulatedEntity
{
public:
    explicit VSimulatedEntity(VSimulatorConfig config);

    std::vector<VOutgoing> AnswerTcp(VTesterSession& ioSession, const DoIp::VFrame& frame);
    // The session's connection ended: its activation, if any, is given up.
    void EndSession(const VTesterSession& session);
    // A request of the default version (0xFF) is answered in version 0x02.
    std::optional<DoIp::VBytes> AnswerUdp(const DoIp::VFrame& frame) const;

    void SetResponsePending(std::uint16_t logicalAddress, std::chrono::milliseconds delay);
    // Never changed once made.
    const VSimulatorConfig& Config() const { return mConfig; }
    unsigned AliveCheckResponses() const { return mAliveCheckResponses; }
    unsigned DiagnosticMessages() const { return mDiagnosticMessages; }
    DoIp::VBytes Frame(DoIp::EPayloadType type, const DoIp::VBytes& payload,
                       std::uint8_t version) const;
    DoIp::VBytes ActivationResponse(std::uint16_t tester, std::uint8_t code,
                                    std::uint8_t version) const;

private:
    std::vector<VOutgoing> ActivateRouting(VTesterSession& ioSession, const DoIp::VFrame& frame);
    std::vector<VOutgoing> Diagnose(const VTesterSession& session, const DoIp::VFrame& frame);
    void Answer(VEcuState& ioEcu, const VTesterSession& session, const DoIp::VBytes& request,
                bool functional, std::vector<VOutgoing>& ioOut);
    VEcuState* FindEcu(std::uint16_t logicalAddress);
    DoIp::VBytes Announcement(std::uint8_t version) const;
    DoIp::VBytes EntityStatus(std::uint8_t version) const;
    DoIp::VBytes PowerMode(std::uint8_t version) const;

    VSimulatorConfig mConfig;
    std::vector<VEcuState> mEcus;
    unsigned mAliveCheckResponses = 0;
    unsigned mDiagnosticMessages = 0;
    // Sockets with an activated tester.
    unsigned mActivatedSessions = 0;
};
