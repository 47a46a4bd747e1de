/*
 * Serves UDS requests on the state of one simulated ECU. AnswerUds gives a request either to the
 * ECU's own services, if it has any, or to Serve, which picks a handler by the first byte. A
 * handler returns a positive response, a negative one, or nothing if the tester asked for silence.
 * The session and written data identifiers stay in the VEcuState for later requests.
 */
#include "UdsServer.h"

namespace
{

using DoIp::VBytes;

VBytes Negative(std::uint8_t service, std::uint8_t code)
{
    return {kNegativeResponse, service, code};
}

// High byte first: 0x1234 is appended as 0x12, 0x34.
void PutU16(VBytes& ioBytes, unsigned value)
{
    ioBytes.push_back(static_cast<std::uint8_t>(value >> 8));
    ioBytes.push_back(static_cast<std::uint8_t>(value));
}

std::optional<VBytes> SessionControl(VEcuState& ioEcu, const VBytes& request)
{
    if (request.size() != 2)
        return Negative(request[0], kIncorrectLength);
    const std::uint8_t session = request[1] & ~kSuppressBit;
    if (session < 0x01 || session > 0x03)
        return Negative(request[0], kSubFunctionNotSupported);
    // The session changes before the suppress bit is looked at, since the bit silences the answer
    // and not the effect: 0x83 enters session 3 without a response.
    ioEcu.mSession = session;
    if (request[1] & kSuppressBit)
        return std::nullopt;
    VBytes response{0x50, session};
    PutU16(response, ioEcu.mEcu.mP2Ms);
    // P2* goes out in units of 10 ms, unlike P2 above: 5000 ms is sent as 500, the bytes 0x01
    // 0xF4.
    PutU16(response, ioEcu.mEcu.mP2StarMs / 10u);
    return response;
}

std::optional<VBytes> TesterPresent(const VBytes& request)
{
    if (request.size() != 2)
        return Negative(request[0], kIncorrectLength);
    // Checked before suppression, so a wrong sub-function is reported even with the suppress bit
    // set.
    if ((request[1] & ~kSuppressBit) != 0x00)
        return Negative(request[0], kSubFunctionNotSupported);
    if (request[1] & kSuppressBit)
        return std::nullopt;
    return VBytes{0x7E, 0x00};
}

std::optional<VBytes> ReadDataByIdentifier(const VEcuState& ecu, const VBytes& request)
{
    // The service byte and whole two-byte identifiers always make an odd length: 3, 5, 7.
    if (request.size() < 3 || request.size() % 2 == 0)
        return Negative(request[0], kIncorrectLength);
    VBytes response{0x62};
    for (std::size_t i = 1; i < request.size(); i += 2)
    {
        const auto did = static_cast<std::uint16_t>(request[i] << 8 | request[i + 1]);
        const auto found = ecu.mEcu.mDataIdentifiers.find(did);
        // One unknown identifier refuses the whole request; what was collected so far is dropped.
        if (found == ecu.mEcu.mDataIdentifiers.end())
            return Negative(request[0], kRequestOutOfRange);
        PutU16(response, did);
        response.insert(response.end(), found->second.begin(), found->second.end());
    }
    return response;
}

std::optional<VBytes> WriteDataByIdentifier(VEcuState& ioEcu, const VBytes& request)
{
    if (request.size() < 4)
        return Negative(request[0], kIncorrectLength);
    const auto did = static_cast<std::uint16_t>(request[1] << 8 | request[2]);
    const auto found = ioEcu.mEcu.mDataIdentifiers.find(did);
    if (found == ioEcu.mEcu.mDataIdentifiers.end())
        return Negative(request[0], kRequestOutOfRange);
    // A value keeps its configured length: 17 bytes can only be replaced by a request of 3 + 17 =
    // 20 bytes.
    if (found->second.size() != request.size() - 3)
        return Negative(request[0], kIncorrectLength);
    found->second.assign(request.begin() + 3, request.end());
    return VBytes{0x6E, request[1], request[2]};
}

std::optional<VBytes> ReadDtcInformation(const VEcuState& ecu, const VBytes& request)
{
    if (request.size() < 2)
        return Negative(request[0], kIncorrectLength);
    // Comes before the exact length check, so another sub-function is reported as unsupported
    // whatever its length.
    if ((request[1] & ~kSuppressBit) != 0x02)
        return Negative(request[0], kSubFunctionNotSupported);
    if (request.size() != 3)
        return Negative(request[0], kIncorrectLength);
    if (request[1] & kSuppressBit)
        return std::nullopt;
    const std::uint8_t mask = request[2];
    VBytes response{0x59, 0x02, 0xFF};
    for (const VSimulatedDtc& dtc : ecu.mEcu.mDtcs)
    {
        // One shared bit is enough: status 0x09 matches mask 0x08. With mask 0 no DTC is listed
        // and the response ends after its three leading bytes.
        if ((dtc.mStatus & mask) == 0)
            continue;
        response.push_back(static_cast<std::uint8_t>(dtc.mCode >> 16));
        PutU16(response, dtc.mCode & 0xFFFFu);
        response.push_back(dtc.mStatus);
    }
    return response;
}

// Reads request[0] unchecked; AnswerUds has already turned empty requests away.
std::optional<VBytes> Serve(VEcuState& ioEcu, const VBytes& request)
{
    switch (request[0])
    {
    case 0x10:
        return SessionControl(ioEcu, request);
    case 0x3E:
        return TesterPresent(request);
    case 0x22:
        return ReadDataByIdentifier(ioEcu, request);
    case 0x2E:
        return WriteDataByIdentifier(ioEcu, request);
    case 0x19:
        return ReadDtcInformation(ioEcu, request);
    default:
        return Negative(request[0], kServiceNotSupported);
    }
}

// An incorrect length is not among these codes, so that refusal is sent even to a functional
// request.
bool SilentOnFunctional(const VBytes& response)
{
    return response.size() == 3 && response[0] == kNegativeResponse &&
           (response[2] == kServiceNotSupported || response[2] == kSubFunctionNotSupported ||
            response[2] == kRequestOutOfRange);
}

} // namespace

std::optional<VBytes> AnswerUds(VEcuState& ioEcu, const VBytes& request, bool functional)
{
    if (request.empty())
        return std::nullopt;
    const IEcuServices* pServices = ioEcu.mEcu.mpServices.get();
    // Made once and kept in the ECU's state, so the services find their memory again at the next
    // request.
    if (pServices && !ioEcu.mpMemory)
        ioEcu.mpMemory = pServices->NewMemory();
    std::optional<VBytes> response =
        pServices ? pServices->Answer(request, *ioEcu.mpMemory) : Serve(ioEcu, request);
    // By now the request has been served; only the reply is held back.
    if (response && functional && SilentOnFunctional(*response))
        return std::nullopt;
    return response;
}
