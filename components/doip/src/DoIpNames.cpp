#include <string>

#include "DoIp/DoIpCodec.h"
#include "Platform/HexText.h"

namespace DoIp
{
namespace
{

std::string Named(std::uint8_t code, const char* pName)
{
    return HexText(code, 2) + " " + (pName ? pName : "reserved");
}

struct VPayloadTypeName
{
    EPayloadType mType;
    const char* mpName;
};

// IsKnownPayloadType searches this table too, so adding or removing an entry changes which types
// are known, not just a text.
const VPayloadTypeName kPayloadTypeNames[] = {
    {EPayloadType::eGenericNack, "generic DoIP header negative acknowledge"},
    {EPayloadType::eVehicleIdentificationRequest, "vehicle identification request"},
    {EPayloadType::eVehicleIdentificationRequestEid, "vehicle identification request with EID"},
    {EPayloadType::eVehicleIdentificationRequestVin, "vehicle identification request with VIN"},
    {EPayloadType::eVehicleAnnouncement, "vehicle announcement"},
    {EPayloadType::eRoutingActivationRequest, "routing activation request"},
    {EPayloadType::eRoutingActivationResponse, "routing activation response"},
    {EPayloadType::eAliveCheckRequest, "alive check request"},
    {EPayloadType::eAliveCheckResponse, "alive check response"},
    {EPayloadType::eEntityStatusRequest, "DoIP entity status request"},
    {EPayloadType::eEntityStatusResponse, "DoIP entity status response"},
    {EPayloadType::ePowerModeRequest, "diagnostic power mode request"},
    {EPayloadType::ePowerModeResponse, "diagnostic power mode response"},
    {EPayloadType::eDiagnosticMessage, "diagnostic message"},
    {EPayloadType::eDiagnosticAck, "diagnostic message positive acknowledgement"},
    {EPayloadType::eDiagnosticNack, "diagnostic message negative acknowledgement"}};

// Null means that the type is not in the table; both callers test for it.
const char* FindPayloadTypeName(std::uint16_t payloadType)
{
    for (const VPayloadTypeName& entry : kPayloadTypeNames)
    {
        if (static_cast<std::uint16_t>(entry.mType) == payloadType)
            return entry.mpName;
    }
    return nullptr;
}

} // namespace

bool IsKnownPayloadType(std::uint16_t payloadType)
{
    return FindPayloadTypeName(payloadType) != nullptr;
}

std::string PayloadTypeName(std::uint16_t payloadType)
{
    const char* pName = FindPayloadTypeName(payloadType);
    return pName ? HexText(payloadType, 4) + " " + pName : HexText(payloadType, 4);
}

std::string GenericNackName(std::uint8_t code)
{
    // The position is the code, so the order must stay: 0x02 is "message too large".
    static const char* const kNames[] = {"incorrect pattern format", "unknown payload type",
                                         "message too large", "out of memory",
                                         "invalid payload length"};
    // The bound is tested before the array is read; 0x05 and above have no entry and come out as
    // reserved.
    return Named(code, code < sizeof kNames / sizeof kNames[0] ? kNames[code] : nullptr);
}

std::string RoutingActivationCodeName(std::uint8_t code)
{
    static const char* const kDenials[] = {
        "unknown source address",
        "all TCP sockets registered and active",
        "source address differs from the one already activated on this socket",
        "source address already active on another socket",
        "missing authentication",
        "rejected confirmation",
        "unsupported activation type",
        "TLS required"};
    // The two codes that are no denials lie outside the array, so they are tested before it is
    // indexed.
    if (code == kRoutingSuccessfullyActivated)
        return Named(code, "successfully activated");
    if (code == kRoutingConfirmationRequired)
        return Named(code, "will be activated, confirmation required");
    return Named(code, code < sizeof kDenials / sizeof kDenials[0] ? kDenials[code] : nullptr);
}

std::string DiagnosticNackName(std::uint8_t code)
{
    // The nulls hold the places of 0x00 and 0x01, so that 0x02 finds "invalid source address";
    // both read as reserved.
    static const char* const kNames[] = {nullptr,
                                         nullptr,
                                         "invalid source address",
                                         "unknown target address",
                                         "diagnostic message too large",
                                         "out of memory",
                                         "target unreachable",
                                         "unknown network",
                                         "transport protocol error"};
    return Named(code, code < sizeof kNames / sizeof kNames[0] ? kNames[code] : nullptr);
}

} // namespace DoIp
