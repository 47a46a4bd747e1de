// ISO 13400-2 messages as bytes and back: the generic header and every payload a tester sends or
// receives, and those an entity sends and receives, for the simulator. Addresses and lengths are
// big-endian on the wire.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DoIp
{

constexpr std::uint8_t kProtocolVersion2010 = 0x01;
constexpr std::uint8_t kProtocolVersion2012 = 0x02;
constexpr std::uint8_t kProtocolVersion2019 = 0x03;
/// Vehicle identification requests may carry it instead of a version the entity knows.
constexpr std::uint8_t kDefaultVersion = 0xFF;
constexpr std::size_t kHeaderLength = 8;
constexpr std::uint16_t kDiscoveryPort = 13400;
constexpr std::size_t kVinLength = 17;

using VBytes = std::vector<std::uint8_t>;
using VEntityId = std::array<std::uint8_t, 6>;

enum class EPayloadType : std::uint16_t
{
    eGenericNack = 0x0000,
    eVehicleIdentificationRequest = 0x0001,
    eVehicleIdentificationRequestEid = 0x0002,
    eVehicleIdentificationRequestVin = 0x0003,
    eVehicleAnnouncement = 0x0004,
    eRoutingActivationRequest = 0x0005,
    eRoutingActivationResponse = 0x0006,
    eAliveCheckRequest = 0x0007,
    eAliveCheckResponse = 0x0008,
    eEntityStatusRequest = 0x4001,
    eEntityStatusResponse = 0x4002,
    ePowerModeRequest = 0x4003,
    ePowerModeResponse = 0x4004,
    eDiagnosticMessage = 0x8001,
    eDiagnosticAck = 0x8002,
    eDiagnosticNack = 0x8003
};

/// The generic header negative acknowledgement codes, which also name what a reader refused.
enum class EGenericNack : std::uint8_t
{
    eIncorrectPatternFormat = 0x00,
    eUnknownPayloadType = 0x01,
    eMessageTooLarge = 0x02,
    eOutOfMemory = 0x03,
    eInvalidPayloadLength = 0x04
};

constexpr std::uint8_t kRoutingSuccessfullyActivated = 0x10;
constexpr std::uint8_t kRoutingConfirmationRequired = 0x11;
constexpr std::uint8_t kDiagnosticAckCode = 0x00;

/// "0x8001 diagnostic message"; an unknown type is named by its number alone.
std::string PayloadTypeName(std::uint16_t payloadType);
/// The standard's names, e.g. "0x02 message too large", "0x00 unknown source address",
/// "0x03 unknown target address"; a code the standard leaves open is "0x42 reserved".
std::string GenericNackName(std::uint8_t code);
std::string RoutingActivationCodeName(std::uint8_t code);
std::string DiagnosticNackName(std::uint8_t code);

bool IsKnownPayloadType(std::uint16_t payloadType);
/// Whether a payload of this length can be one of this known type (fixed or minimum lengths).
bool IsValidPayloadLength(std::uint16_t payloadType, std::uint32_t payloadLength);

/// The generic header of a frame.
struct VHeader
{
    std::uint8_t mVersion = kProtocolVersion2012; ///< the protocol version
    /// Its bitwise inverse.
    std::uint8_t mInverseVersion = static_cast<std::uint8_t>(~kProtocolVersion2012);
    std::uint16_t mPayloadType = 0;   ///< an EPayloadType, or another number
    std::uint32_t mPayloadLength = 0; ///< the bytes that follow
};

/// pBytes holds kHeaderLength bytes; nothing is checked.
VHeader DecodeHeader(const std::uint8_t* pBytes);

/// A whole frame: header fields and payload.
struct VFrame
{
    std::uint8_t mVersion = kProtocolVersion2012; ///< the protocol version
    std::uint16_t mPayloadType = 0;               ///< an EPayloadType, or another number
    VBytes mPayload;                              ///< the payload
};

VBytes EncodeFrame(std::uint16_t payloadType, const VBytes& payload,
                   std::uint8_t version = kProtocolVersion2012);
VBytes EncodeFrame(EPayloadType payloadType, const VBytes& payload,
                   std::uint8_t version = kProtocolVersion2012);

/// The payloads. Each Encode gives the payload's bytes; each Decode takes a payload and gives
/// nothing when its length does not fit the type.
struct VGenericNack
{
    std::uint8_t mCode = 0; ///< an EGenericNack code
};

/// 0x0004, the vehicle announcement or identification response.
struct VVehicleAnnouncement
{
    std::string mVin; ///< kVinLength characters; shorter ones are padded with '\0' when encoded
    std::uint16_t mLogicalAddress = 0;       ///< the entity's logical address
    VEntityId mEid{};                        ///< its entity identification
    VEntityId mGid{};                        ///< its group identification
    std::uint8_t mFurtherAction = 0;         ///< the further action required
    std::optional<std::uint8_t> mSyncStatus; ///< the VIN/GID synchronisation status, if sent
};

/// 0x0005, the routing activation request.
struct VRoutingActivationRequest
{
    std::uint16_t mSourceAddress = 0;                        ///< the tester's logical address
    std::uint8_t mActivationType = 0;                        ///< the activation type
    std::optional<std::array<std::uint8_t, 4>> mOemSpecific; ///< the OEM-specific bytes, if sent
};

/// 0x0006, the routing activation response.
struct VRoutingActivationResponse
{
    std::uint16_t mTesterAddress = 0; ///< the tester's logical address
    std::uint16_t mEntityAddress = 0; ///< the entity's logical address
    std::uint8_t mCode = 0;           ///< the response code, 0x10 when activated
    std::optional<std::array<std::uint8_t, 4>> mOemSpecific; ///< the OEM-specific bytes, if sent
};

/// 0x0008, the alive check response.
struct VAliveCheckResponse
{
    std::uint16_t mSourceAddress = 0; ///< the tester's logical address
};

/// 0x4002, the entity status response.
struct VEntityStatusResponse
{
    std::uint8_t mNodeType = 0;                ///< gateway (0x00) or node (0x01)
    std::uint8_t mMaxSockets = 0;              ///< the most TCP sockets it takes at once
    std::uint8_t mOpenSockets = 0;             ///< those open now
    std::optional<std::uint32_t> mMaxDataSize; ///< the largest request it takes, if sent
};

/// 0x4004, the diagnostic power mode response.
struct VPowerModeResponse
{
    std::uint8_t mPowerMode = 0; ///< the power mode
};

/// 0x8001, a diagnostic message.
struct VDiagnosticMessage
{
    std::uint16_t mSourceAddress = 0; ///< the sender's logical address
    std::uint16_t mTargetAddress = 0; ///< the receiver's logical address
    VBytes mUserData;                 ///< the UDS message
};

/// 0x8002 and 0x8003 alike: the code is 0x00 in an acknowledgement, the NACK code in a NACK.
struct VDiagnosticAck
{
    std::uint16_t mSourceAddress = 0;        ///< the acknowledging entity's logical address
    std::uint16_t mTargetAddress = 0;        ///< the tester's logical address
    std::uint8_t mCode = kDiagnosticAckCode; ///< 0x00, or the NACK code
    VBytes mPreviousMessage; ///< the first bytes of the message acknowledged, if echoed
};

VBytes Encode(const VGenericNack& message);
VBytes Encode(const VVehicleAnnouncement& message);
VBytes Encode(const VRoutingActivationRequest& message);
VBytes Encode(const VRoutingActivationResponse& message);
VBytes Encode(const VAliveCheckResponse& message);
VBytes Encode(const VEntityStatusResponse& message);
VBytes Encode(const VPowerModeResponse& message);
VBytes Encode(const VDiagnosticMessage& message);
VBytes Encode(const VDiagnosticAck& message);

std::optional<VGenericNack> DecodeGenericNack(const VBytes& payload);
std::optional<VVehicleAnnouncement> DecodeVehicleAnnouncement(const VBytes& payload);
std::optional<VRoutingActivationRequest> DecodeRoutingActivationRequest(const VBytes& payload);
std::optional<VRoutingActivationResponse> DecodeRoutingActivationResponse(const VBytes& payload);
std::optional<VAliveCheckResponse> DecodeAliveCheckResponse(const VBytes& payload);
std::optional<VEntityStatusResponse> DecodeEntityStatusResponse(const VBytes& payload);
std::optional<VPowerModeResponse> DecodePowerModeResponse(const VBytes& payload);
std::optional<VDiagnosticMessage> DecodeDiagnosticMessage(const VBytes& payload);
std::optional<VDiagnosticAck> DecodeDiagnosticAck(const VBytes& payload);

} // namespace DoIp
