#include "DoIpAddressing.h"

#include "Request/ComParamNumbers.h"

namespace
{

const unsigned long kMaxAddress = 0xFFFF;
// An hour; far above any time the standard has in mind, far below an overflow.
const unsigned long kMaxTimeUs = 3600UL * 1000 * 1000;
const unsigned long kDefaultP2Us = 50000;
const unsigned long kDefaultP2StarUs = 5000000;

std::uint16_t AddressOf(const VRequestParty& party, const char* parameter, const char* kind)
{
    const std::string owner = std::string(kind) + ' ' + party.mName;
    const std::optional<unsigned long> address =
        FindComParamNumber(party.mComParams, parameter, kMaxAddress, owner);
    if (!address)
        throw VRequestError(ERequestFailure::eBadRequest, (owner + " has no " + parameter +
                                                           ", the DoIP logical address to "
                                                           "send to")
                                                              .c_str());
    return static_cast<std::uint16_t>(*address);
}

std::optional<unsigned long> FirstNumber(const VRequestParty& party,
                                         const std::vector<VComParam>& busSystem,
                                         const char* parameter, unsigned long maximum)
{
    const std::optional<unsigned long> own =
        FindComParamNumber(party.mComParams, parameter, maximum, party.mName);
    return own ? own : FindComParamNumber(busSystem, parameter, maximum, "the bus system");
}

std::chrono::microseconds TimeOf(const VRequestParty& party, const char* parameter,
                                 unsigned long defaultUs)
{
    return std::chrono::microseconds(
        FindComParamNumber(party.mComParams, parameter, kMaxTimeUs, party.mName)
            .value_or(defaultUs));
}

} // namespace

VEngineRequest ToEngineRequest(const VDiagRequest& request)
{
    VEngineRequest engineRequest;
    engineRequest.mbFunctional = request.mbFunctional;
    engineRequest.mBytes = request.mBytes;
    if (request.mbFunctional)
    {
        engineRequest.mTargetAddress =
            AddressOf(request.mTarget, "CP_DoIPLogicalFunctionalAddress", "functional group");
        for (const VRequestParty& member : request.mMembers)
            engineRequest.mResponders.push_back(
                {member.mName, AddressOf(member, "CP_DoIPLogicalEcuAddress", "ECU")});
    }
    else
    {
        engineRequest.mTargetAddress =
            AddressOf(request.mTarget, "CP_DoIPLogicalEcuAddress", "ECU");
        engineRequest.mResponders.push_back({request.mTarget.mName, engineRequest.mTargetAddress});
    }
    engineRequest.mP2 = request.mTimeoutMs != 0
                            ? std::chrono::microseconds(request.mTimeoutMs * 1000ULL)
                            : TimeOf(request.mTarget, "CP_P2Max", kDefaultP2Us);
    engineRequest.mP2Star = TimeOf(request.mTarget, "CP_P2Star", kDefaultP2StarUs);
    return engineRequest;
}

VDoIpSendSettings SendSettingsOf(const VRequestParty& target,
                                 const std::vector<VComParam>& busSystem)
{
    VDoIpSendSettings settings;
    if (const auto ackTimeout =
            FirstNumber(target, busSystem, "CP_DoIPDiagnosticAckTimeout", kMaxTimeUs))
        settings.mAckTimeout = ToMilliseconds(*ackTimeout);
    // A hundred repeats is far more than any vehicle's data asks for.
    settings.mRepeats = static_cast<unsigned>(
        FirstNumber(target, busSystem, "CP_RepeatReqCountTrans", 100).value_or(0));
    return settings;
}

std::vector<VResponseAlias> ResponseAliasesOf(const VDiagRequest& request)
{
    std::vector<VResponseAlias> aliases;
    const std::vector<VRequestParty> ecus =
        request.mbFunctional ? request.mMembers : std::vector<VRequestParty>{request.mTarget};
    for (const VRequestParty& ecu : ecus)
    {
        const std::optional<unsigned long> secondary = FindComParamNumber(
            ecu.mComParams, "CP_DoIPSecondaryLogicalECUResponseAddress", kMaxAddress, ecu.mName);
        if (secondary && *secondary != 0)
            aliases.push_back({static_cast<std::uint16_t>(*secondary),
                               AddressOf(ecu, "CP_DoIPLogicalEcuAddress", "ECU")});
    }
    return aliases;
}

std::chrono::milliseconds ToMilliseconds(unsigned long microseconds)
{
    return std::chrono::milliseconds((microseconds + 999) / 1000);
}
