/*
 * Answers DoIP frames as one entity with several simulated ECUs behind it, and leaves the sending
 * to its caller. AnswerTcp passes each frame on by payload type: routing activation binds a tester
 * address to the session, and only then does Diagnose accept that tester's messages and hand them
 * to the ECUs. Replies come back as a list in sending order, some with a delay. AnswerUdp serves
 * identification and status requests, which need no session. The count of activated sessions ties
 * ActivateRouting, EndSession and EntityStatus together.
 */
#include "SimulatedEntity.h"

#include <algorithm>

namespace
{

using DoIp::EPayloadType;
using DoIp::VBytes;

constexpr std::uint8_t kUnknownSourceAddress = 0x00;
constexpr std::uint8_t kAllSocketsActive = 0x01;
constexpr std::uint8_t kDifferentSourceAddress = 0x02;
constexpr std::uint8_t kUnsupportedActivationType = 0x06;
// These two are codes of a refused diagnostic message, while the four above answer a routing
// activation; 0x02 occurs in both groups with different meanings.
constexpr std::uint8_t kInvalidSourceAddress = 0x02;
constexpr std::uint8_t kUnknownTargetAddress = 0x03;

// Both ends of a range belong to it. With an empty list no address is found, so no tester could
// activate routing.
bool IsIn(const std::vector<VAddressRange>& ranges, std::uint16_t address)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [address](const VAddressRange& range)
                       { return address >= range.mFirst && address <= range.mLast; });
}

bool Is(const DoIp::VFrame& frame, EPayloadType type)
{
    return frame.mPayloadType == static_cast<std::uint16_t>(type);
}

} // namespace

VSimulatedEntity::VSimulatedEntity(VSimulatorConfig config) : mConfig(std::move(config))
{
    for (const VSimulatedEcu& ecu : mConfig.mEcus)
        mEcus.push_back(VEcuState{ecu});
}

VBytes VSimulatedEntity::Frame(EPayloadType type, const VBytes& payload, std::uint8_t version) const
{
    return DoIp::EncodeFrame(type, payload, version);
}

std::vector<VOutgoing> VSimulatedEntity::AnswerTcp(VTesterSession& ioSession,
                                                   const DoIp::VFrame& frame)
{
    // Kept for Answer, which builds the ECUs' messages from the session and does not see the
    // frame, so that they carry the version the tester used last.
    ioSession.mVersion = frame.mVersion;
    if (Is(frame, EPayloadType::eRoutingActivationRequest))
        return ActivateRouting(ioSession, frame);
    if (Is(frame, EPayloadType::eDiagnosticMessage))
        return Diagnose(ioSession, frame);
    if (Is(frame, EPayloadType::eEntityStatusRequest))
        return {{EntityStatus(frame.mVersion)}};
    if (Is(frame, EPayloadType::ePowerModeRequest))
        return {{PowerMode(frame.mVersion)}};
    if (Is(frame, EPayloadType::eAliveCheckResponse))
        ++mAliveCheckResponses;
    // Alive check responses and whatever else a tester may send need no answer.
    return {};
}

std::vector<VOutgoing> VSimulatedEntity::ActivateRouting(VTesterSession& ioSession,
                                                         const DoIp::VFrame& frame)
{
    // The result is used unchecked, so the payload must be known to decode before the frame gets
    // here.
    const auto request = *DoIp::DecodeRoutingActivationRequest(frame.mPayload);
    DoIp::VRoutingActivationResponse response;
    response.mTesterAddress = request.mSourceAddress;
    response.mEntityAddress = mConfig.mEntityAddress;
    response.mCode = DoIp::kRoutingSuccessfullyActivated;
    // The first check that fails sets the code. An unknown tester gets kUnknownSourceAddress even
    // when all sockets are taken, and a session that is already active skips the socket limit, as
    // it holds its place.
    if (!IsIn(mConfig.mTesterAddresses, request.mSourceAddress))
        response.mCode = kUnknownSourceAddress;
    else if (ioSession.mTesterAddress && *ioSession.mTesterAddress != request.mSourceAddress)
        response.mCode = kDifferentSourceAddress;
    else if (!ioSession.mTesterAddress && mActivatedSessions >= mConfig.mMaxSockets)
        response.mCode = kAllSocketsActive;
    else if (request.mActivationType > 0x01)
        response.mCode = kUnsupportedActivationType;
    // A repeated activation by the same tester succeeds without being counted again. A refusal
    // changes neither the count nor an earlier activation of the session.
    if (response.mCode == DoIp::kRoutingSuccessfullyActivated && !ioSession.mTesterAddress)
    {
        ioSession.mTesterAddress = request.mSourceAddress;
        ++mActivatedSessions;
    }
    return {
        {Frame(EPayloadType::eRoutingActivationResponse, DoIp::Encode(response), frame.mVersion)}};
}

std::vector<VOutgoing> VSimulatedEntity::Diagnose(const VTesterSession& session,
                                                  const DoIp::VFrame& frame)
{
    ++mDiagnosticMessages;
    const auto message = *DoIp::DecodeDiagnosticMessage(frame.mPayload);
    // The addresses are swapped for the way back: a message from 0x0E80 to 0x1001 is acknowledged
    // from 0x1001 to 0x0E80.
    DoIp::VDiagnosticAck ack{
        message.mTargetAddress, message.mSourceAddress, DoIp::kDiagnosticAckCode, {}};
    const bool functional = message.mTargetAddress == mConfig.mFunctionalAddress;
    VEcuState* pEcu = FindEcu(message.mTargetAddress);
    // The sender is checked before the target: without an activated session, or with another
    // tester's address, the reply does not tell whether the ECU exists.
    if (!session.mTesterAddress || *session.mTesterAddress != message.mSourceAddress)
        ack.mCode = kInvalidSourceAddress;
    else if (!functional && !pEcu)
        ack.mCode = kUnknownTargetAddress;
    const bool accepted = ack.mCode == DoIp::kDiagnosticAckCode;
    // The acknowledgement is put in first, so it precedes whatever the ECUs add to the list.
    std::vector<VOutgoing> out{
        {Frame(accepted ? EPayloadType::eDiagnosticAck : EPayloadType::eDiagnosticNack,
               DoIp::Encode(ack), frame.mVersion)}};
    if (!accepted)
        return out;
    if (!functional)
    {
        // pEcu cannot be null here, since an unknown target that is not the functional address was
        // refused above.
        Answer(*pEcu, session, message.mUserData, false, out);
        return out;
    }
    // A functional request gets one acknowledgement and then the answers of the ECUs in the order
    // of the configuration; an ECU with no response adds nothing.
    for (VEcuState& ecu : mEcus)
        Answer(ecu, session, message.mUserData, true, out);
    return out;
}

void VSimulatedEntity::Answer(VEcuState& ioEcu, const VTesterSession& session,
                              const VBytes& request, bool functional, std::vector<VOutgoing>& ioOut)
{
    // No response is a normal outcome, for instance when the tester suppressed the positive one;
    // the tester then sees only the acknowledgement.
    const std::optional<VBytes> response = AnswerUds(ioEcu, request, functional);
    if (!response)
        return;
    const std::uint16_t ecu = ioEcu.mEcu.mLogicalAddress;
    // The session's tester address is read unchecked, which holds because Diagnose accepts
    // messages of activated sessions only.
    auto message = [&](const VBytes& userData)
    {
        return Frame(EPayloadType::eDiagnosticMessage,
                     DoIp::Encode(DoIp::VDiagnosticMessage{ecu, *session.mTesterAddress, userData}),
                     session.mVersion);
    };
    // With a delay of 2000 ms a request 22 F1 90 gets the response pending message 7F 22 78
    // without delay, then the real response marked with 2000 ms. With 0 the response goes out
    // alone.
    const std::chrono::milliseconds pending = ioEcu.mEcu.mResponsePending;
    if (pending.count() > 0)
        ioOut.push_back({message({kNegativeResponse, request[0], kResponsePending})});
    ioOut.push_back({message(*response), pending});
}

// Makes the frame and nothing else: unlike ActivateRouting it neither checks the tester nor
// changes a session or the count.
VBytes VSimulatedEntity::ActivationResponse(std::uint16_t tester, std::uint8_t code,
                                            std::uint8_t version) const
{
    return Frame(EPayloadType::eRoutingActivationResponse,
                 DoIp::Encode(DoIp::VRoutingActivationResponse{tester, mConfig.mEntityAddress, code,
                                                               std::nullopt}),
                 version);
}

// Gives back the place that ActivateRouting took; a session that was never activated holds none.
// The session keeps its tester address, so this must be called once for each, or another session's
// place is given back too.
void VSimulatedEntity::EndSession(const VTesterSession& session)
{
    if (session.mTesterAddress && mActivatedSessions > 0)
        --mActivatedSessions;
}

// The number of sockets in use is that of activated sessions: a connection that has not activated
// routing is not in it.
VBytes VSimulatedEntity::EntityStatus(std::uint8_t version) const
{
    return Frame(
        EPayloadType::eEntityStatusResponse,
        DoIp::Encode(DoIp::VEntityStatusResponse{
            0x00, mConfig.mMaxSockets, static_cast<std::uint8_t>(mActivatedSessions), 0x10000u}),
        version);
}

VBytes VSimulatedEntity::PowerMode(std::uint8_t version) const
{
    return Frame(EPayloadType::ePowerModeResponse, DoIp::Encode(DoIp::VPowerModeResponse{0x01}),
                 version);
}

std::optional<VBytes> VSimulatedEntity::AnswerUdp(const DoIp::VFrame& frame) const
{
    // A tester that does not know the entity's version yet asks with the default one. The reply
    // must name a real version, so it carries that of 2012; any other version is returned as it
    // came.
    const std::uint8_t version =
        frame.mVersion == DoIp::kDefaultVersion ? DoIp::kProtocolVersion2012 : frame.mVersion;
    if (Is(frame, EPayloadType::eEntityStatusRequest))
        return EntityStatus(version);
    if (Is(frame, EPayloadType::ePowerModeRequest))
        return PowerMode(version);
    if (Is(frame, EPayloadType::eVehicleIdentificationRequest))
        return Announcement(version);
    if (Is(frame, EPayloadType::eVehicleIdentificationRequestEid) &&
        std::equal(mConfig.mEid.begin(), mConfig.mEid.end(), frame.mPayload.begin()))
        return Announcement(version);
    // The configured VIN is filled with zero bytes to its full length before the comparison, so a
    // shorter one matches a request padded in the same way.
    VBytes vin(mConfig.mVin.begin(), mConfig.mVin.end());
    vin.resize(DoIp::kVinLength, 0);
    if (Is(frame, EPayloadType::eVehicleIdentificationRequestVin) && vin == frame.mPayload)
        return Announcement(version);
    // A request for another EID or VIN ends here as well: it is meant for some other entity, so
    // this one stays silent.
    return std::nullopt;
}

VBytes VSimulatedEntity::Announcement(std::uint8_t version) const
{
    DoIp::VVehicleAnnouncement announcement;
    announcement.mVin = mConfig.mVin;
    announcement.mLogicalAddress = mConfig.mEntityAddress;
    announcement.mEid = mConfig.mEid;
    announcement.mGid = mConfig.mGid;
    return Frame(EPayloadType::eVehicleAnnouncement, DoIp::Encode(announcement), version);
}

// Applies to responses made from now on, and 0 turns the pending message off again. An address
// that no ECU has is ignored.
void VSimulatedEntity::SetResponsePending(std::uint16_t logicalAddress,
                                          std::chrono::milliseconds delay)
{
    if (VEcuState* pEcu = FindEcu(logicalAddress))
        pEcu->mEcu.mResponsePending = delay;
}

// Returns the first ECU with the address, or null. The pointer refers into mEcus and would dangle
// if that vector were to grow.
VEcuState* VSimulatedEntity::FindEcu(std::uint16_t logicalAddress)
{
    for (VEcuState& ecu : mEcus)
    {
        if (ecu.mEcu.mLogicalAddress == logicalAddress)
            return &ecu;
    }
    return nullptr;
}
