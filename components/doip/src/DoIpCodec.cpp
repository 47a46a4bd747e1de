/*
 * Translates between DoIP messages and their bytes. Encode builds a payload from a message struct,
 * and EncodeFrame puts the eight-byte header before it; the other way, DecodeHeader splits a
 * header and the payload decoders fill a struct. IsValidPayloadLength holds the length rule of
 * each payload type. The payload decoders check the length, through it or directly, before they
 * read a field, so a wrong length gives nullopt and not a read past the end.
 */
#include "DoIp/DoIpCodec.h"

#include <algorithm>

#include "ByteOrder.h"

namespace DoIp
{
namespace
{

// VIN, logical address, EID, GID and further action byte; with a VIN of 17 bytes that makes 32.
constexpr std::size_t kAnnouncementLength = kVinLength + 2 + 6 + 6 + 1;
// The source and target address, two bytes each, that open diagnostic messages and their
// acknowledgements.
constexpr std::size_t kAddressPairLength = 4;

template <std::size_t N> void PutArray(VBytes& ioBytes, const std::array<std::uint8_t, N>& values)
{
    ioBytes.insert(ioBytes.end(), values.begin(), values.end());
}

// Copies N bytes unchecked; the decoders call it after their length check.
template <std::size_t N> std::array<std::uint8_t, N> GetArray(const std::uint8_t* pBytes)
{
    std::array<std::uint8_t, N> values{};
    std::copy(pBytes, pBytes + N, values.begin());
    return values;
}

bool IsOneOf(std::uint32_t length, std::uint32_t first, std::uint32_t second)
{
    return length == first || length == second;
}

} // namespace

// A type without a case here gives false as well, so false alone does not tell an unknown type
// from a bad length; IsKnownPayloadType does.
bool IsValidPayloadLength(std::uint16_t payloadType, std::uint32_t length)
{
    switch (static_cast<EPayloadType>(payloadType))
    {
    case EPayloadType::eGenericNack:
        return length == 1;
    case EPayloadType::eVehicleIdentificationRequest:
        return length == 0;
    case EPayloadType::eVehicleIdentificationRequestEid:
        return length == 6;
    case EPayloadType::eVehicleIdentificationRequestVin:
        return length == kVinLength;
    case EPayloadType::eVehicleAnnouncement:
        // The sync status at the end is optional, hence one byte more.
        return IsOneOf(length, kAnnouncementLength, kAnnouncementLength + 1);
    case EPayloadType::eRoutingActivationRequest:
        // Source address 2, activation type 1 and reserved 4 make 7 bytes; the optional OEM field
        // adds 4.
        return IsOneOf(length, 7, 11);
    case EPayloadType::eRoutingActivationResponse:
        // Two addresses 4, code 1 and reserved 4 make 9 bytes, or 13 with the OEM field.
        return IsOneOf(length, 9, 13);
    case EPayloadType::eAliveCheckRequest:
        return length == 0;
    case EPayloadType::eAliveCheckResponse:
        return length == 2;
    case EPayloadType::eEntityStatusRequest:
        return length == 0;
    case EPayloadType::eEntityStatusResponse:
        // Three single bytes, then the optional maximum data size of 4.
        return IsOneOf(length, 3, 7);
    case EPayloadType::ePowerModeRequest:
        return length == 0;
    case EPayloadType::ePowerModeResponse:
        return length == 1;
    // A diagnostic message carries at least one byte of UDS, an acknowledgement its code.
    case EPayloadType::eDiagnosticMessage:
    case EPayloadType::eDiagnosticAck:
    case EPayloadType::eDiagnosticNack:
        // 4 bytes are refused and 5 are the least accepted; an upper limit is not set here.
        return length > kAddressPairLength;
    }
    return false;
}

// Needs eight readable bytes and judges none of them: version, type and length come back as
// received. 02 FD 80 01 00 00 00 05 gives version 0x02, type 0x8001 and length 5.
VHeader DecodeHeader(const std::uint8_t* pBytes)
{
    VHeader header;
    header.mVersion = pBytes[0];
    header.mInverseVersion = pBytes[1];
    header.mPayloadType = GetU16(pBytes + 2);
    header.mPayloadLength = GetU32(pBytes + 4);
    return header;
}

// The payload is not held against the length rule of its type; that is up to the caller.
VBytes EncodeFrame(std::uint16_t payloadType, const VBytes& payload, std::uint8_t version)
{
    VBytes frame;
    frame.reserve(kHeaderLength + payload.size());
    frame.push_back(version);
    // The complement is taken as an int, so the cast cuts it back to a byte: 0x02 gives 0xFD.
    frame.push_back(static_cast<std::uint8_t>(~version));
    PutU16(frame, payloadType);
    // Counts the payload without the header, and must fit 32 bits.
    PutU32(frame, static_cast<std::uint32_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

VBytes EncodeFrame(EPayloadType payloadType, const VBytes& payload, std::uint8_t version)
{
    return EncodeFrame(static_cast<std::uint16_t>(payloadType), payload, version);
}

VBytes Encode(const VGenericNack& message)
{
    return {message.mCode};
}

VBytes Encode(const VVehicleAnnouncement& message)
{
    // The min keeps the copy inside a VIN that is too short and cuts one that is too long.
    VBytes bytes(message.mVin.begin(),
                 message.mVin.begin() +
                     static_cast<std::ptrdiff_t>(std::min(message.mVin.size(), kVinLength)));
    // Pads a short VIN with zeros, so that the fields after it keep the offsets the decoder reads
    // them at.
    bytes.resize(kVinLength, 0);
    PutU16(bytes, message.mLogicalAddress);
    PutArray(bytes, message.mEid);
    PutArray(bytes, message.mGid);
    bytes.push_back(message.mFurtherAction);
    // An absent status adds no byte at all; the decoder tells its absence by the length.
    if (message.mSyncStatus)
        bytes.push_back(*message.mSyncStatus);
    return bytes;
}

VBytes Encode(const VRoutingActivationRequest& message)
{
    VBytes bytes;
    PutU16(bytes, message.mSourceAddress);
    bytes.push_back(message.mActivationType);
    // The reserved field, as zeros; it puts the OEM bytes at offset 7, where the decoder looks for
    // them.
    PutU32(bytes, 0);
    if (message.mOemSpecific)
        PutArray(bytes, *message.mOemSpecific);
    return bytes;
}

VBytes Encode(const VRoutingActivationResponse& message)
{
    VBytes bytes;
    PutU16(bytes, message.mTesterAddress);
    PutU16(bytes, message.mEntityAddress);
    bytes.push_back(message.mCode);
    // Reserved again, which puts the OEM bytes at offset 9.
    PutU32(bytes, 0);
    if (message.mOemSpecific)
        PutArray(bytes, *message.mOemSpecific);
    return bytes;
}

VBytes Encode(const VAliveCheckResponse& message)
{
    VBytes bytes;
    PutU16(bytes, message.mSourceAddress);
    return bytes;
}

VBytes Encode(const VEntityStatusResponse& message)
{
    VBytes bytes{message.mNodeType, message.mMaxSockets, message.mOpenSockets};
    if (message.mMaxDataSize)
        PutU32(bytes, *message.mMaxDataSize);
    return bytes;
}

VBytes Encode(const VPowerModeResponse& message)
{
    return {message.mPowerMode};
}

// Source 0x0E00, target 0x1000 and data 22 F1 90 give 0E 00 10 00 22 F1 90.
VBytes Encode(const VDiagnosticMessage& message)
{
    VBytes bytes;
    bytes.reserve(kAddressPairLength + message.mUserData.size());
    PutU16(bytes, message.mSourceAddress);
    PutU16(bytes, message.mTargetAddress);
    bytes.insert(bytes.end(), message.mUserData.begin(), message.mUserData.end());
    return bytes;
}

// Positive and negative acknowledgements share this layout; the payload type given to EncodeFrame
// tells them apart.
VBytes Encode(const VDiagnosticAck& message)
{
    VBytes bytes;
    PutU16(bytes, message.mSourceAddress);
    PutU16(bytes, message.mTargetAddress);
    bytes.push_back(message.mCode);
    bytes.insert(bytes.end(), message.mPreviousMessage.begin(), message.mPreviousMessage.end());
    return bytes;
}

std::optional<VGenericNack> DecodeGenericNack(const VBytes& payload)
{
    if (payload.size() != 1)
        return std::nullopt;
    return VGenericNack{payload[0]};
}

std::optional<VVehicleAnnouncement> DecodeVehicleAnnouncement(const VBytes& payload)
{
    // Past this check the payload has kAnnouncementLength bytes or one more, so the fixed offsets
    // below are in range.
    if (!IsValidPayloadLength(0x0004, static_cast<std::uint32_t>(payload.size())))
        return std::nullopt;
    const std::uint8_t* p = payload.data();
    VVehicleAnnouncement message;
    message.mVin.assign(p, p + kVinLength);
    message.mLogicalAddress = GetU16(p + kVinLength);
    message.mEid = GetArray<6>(p + kVinLength + 2);
    // The GID starts 8 bytes after the VIN: 2 of address and 6 of EID lie between.
    message.mGid = GetArray<6>(p + kVinLength + 8);
    message.mFurtherAction = p[kAnnouncementLength - 1];
    if (payload.size() > kAnnouncementLength)
        message.mSyncStatus = p[kAnnouncementLength];
    return message;
}

std::optional<VRoutingActivationRequest> DecodeRoutingActivationRequest(const VBytes& payload)
{
    if (!IsValidPayloadLength(0x0005, static_cast<std::uint32_t>(payload.size())))
        return std::nullopt;
    VRoutingActivationRequest message;
    message.mSourceAddress = GetU16(payload.data());
    message.mActivationType = payload[2];
    // The reserved bytes 3 to 6 are passed over unread. The length is 7 or 11 here, so 11 means
    // the OEM field is there.
    if (payload.size() == 11)
        message.mOemSpecific = GetArray<4>(payload.data() + 7);
    return message;
}

std::optional<VRoutingActivationResponse> DecodeRoutingActivationResponse(const VBytes& payload)
{
    if (!IsValidPayloadLength(0x0006, static_cast<std::uint32_t>(payload.size())))
        return std::nullopt;
    VRoutingActivationResponse message;
    message.mTesterAddress = GetU16(payload.data());
    message.mEntityAddress = GetU16(payload.data() + 2);
    message.mCode = payload[4];
    // Bytes 5 to 8 are reserved and not read; the OEM field follows them.
    if (payload.size() == 13)
        message.mOemSpecific = GetArray<4>(payload.data() + 9);
    return message;
}

std::optional<VAliveCheckResponse> DecodeAliveCheckResponse(const VBytes& payload)
{
    if (payload.size() != 2)
        return std::nullopt;
    return VAliveCheckResponse{GetU16(payload.data())};
}

std::optional<VEntityStatusResponse> DecodeEntityStatusResponse(const VBytes& payload)
{
    if (!IsValidPayloadLength(0x4002, static_cast<std::uint32_t>(payload.size())))
        return std::nullopt;
    VEntityStatusResponse message{payload[0], payload[1], payload[2], std::nullopt};
    if (payload.size() == 7)
        message.mMaxDataSize = GetU32(payload.data() + 3);
    return message;
}

std::optional<VPowerModeResponse> DecodePowerModeResponse(const VBytes& payload)
{
    if (payload.size() != 1)
        return std::nullopt;
    return VPowerModeResponse{payload[0]};
}

// The connection's HandleFrame dereferences the result at once, so this check must accept every
// length the frame reader lets through.
std::optional<VDiagnosticMessage> DecodeDiagnosticMessage(const VBytes& payload)
{
    if (payload.size() <= kAddressPairLength)
        return std::nullopt;
    VDiagnosticMessage message;
    message.mSourceAddress = GetU16(payload.data());
    message.mTargetAddress = GetU16(payload.data() + 2);
    message.mUserData.assign(payload.begin() + kAddressPairLength, payload.end());
    return message;
}

// Reads both kinds of acknowledgement; the caller knows from the payload type which one it has.
std::optional<VDiagnosticAck> DecodeDiagnosticAck(const VBytes& payload)
{
    if (payload.size() <= kAddressPairLength)
        return std::nullopt;
    VDiagnosticAck message;
    message.mSourceAddress = GetU16(payload.data());
    message.mTargetAddress = GetU16(payload.data() + 2);
    message.mCode = payload[kAddressPairLength];
    // What follows the code may be empty: with 5 bytes, both iterators are the end.
    message.mPreviousMessage.assign(payload.begin() + kAddressPairLength + 1, payload.end());
    return message;
}

} // namespace DoIp
