#include "DoIpAddressing.h"

#include <algorithm>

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
    // The kMaxAddress limit given to the lookup is what lets this cast keep the whole value.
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

// CP_RC<code>Handling, CP_RC<code>RequestTime and CP_RC<code>CompletionTimeout over the engine's
// defaults.
VCodeHandling HandlingOf(const VRequestParty& party, const char* code, VCodeHandling handling)
{
    const std::string prefix = std::string("CP_RC") + code;
    handling.mHandling =
        FindComParamHandling(party.mComParams, code, party.mName).value_or(handling.mHandling);
    handling.mRequestTime = TimeOf(party, (prefix + "RequestTime").c_str(),
                                   static_cast<unsigned long>(handling.mRequestTime.count()));
    handling.mCompletionTimeout =
        TimeOf(party, (prefix + "CompletionTimeout").c_str(),
               static_cast<unsigned long>(handling.mCompletionTimeout.count()));
    return handling;
}

const char kSecondaryParameter[] = "CP_DoIPSecondaryLogicalECUResponseAddress";

// The member's value in the entry of a "{NAME=VALUE,...}{...}" table whose
// CP_DoIPLogicalEcuAddress is the ECU's, as ODX data gives it in CP_UniqueRespIdTable.
std::vector<VComParam> TableEntryOf(const VRequestParty& ecu, std::uint16_t address)
{
    std::string table;
    for (const VComParam& comParam : ecu.mComParams)
        if (comParam.mName == "CP_UniqueRespIdTable")
            table = comParam.mValue;
    std::size_t start = 0;
    while ((start = table.find('{', start)) != std::string::npos)
    {
        const std::size_t end = table.find('}', start);
        if (end == std::string::npos)
            break;
        std::vector<VComParam> entry;
        const std::string members = table.substr(start + 1, end - start - 1);
        for (std::size_t from = 0; from <= members.size();)
        {
            const std::size_t comma = std::min(members.find(',', from), members.size());
            const std::string member = members.substr(from, comma - from);
            const std::size_t equals = member.find('=');
            if (equals != std::string::npos)
                entry.push_back({member.substr(0, equals), member.substr(equals + 1)});
            from = comma + 1;
        }
        const std::optional<unsigned long> entryAddress =
            FindComParamNumber(entry, "CP_DoIPLogicalEcuAddress", kMaxAddress, ecu.mName);
        if (entryAddress && *entryAddress == address)
            return entry;
        start = end + 1;
    }
    return {};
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
    engineRequest.mTimeout = std::chrono::microseconds(request.mTimeoutMs * 1000ULL);
    engineRequest.mResponsePending =
        HandlingOf(request.mTarget, "78", engineRequest.mResponsePending);
    engineRequest.mBusyRepeat = HandlingOf(request.mTarget, "21", engineRequest.mBusyRepeat);
    engineRequest.mRoutineNotComplete =
        HandlingOf(request.mTarget, "23", engineRequest.mRoutineNotComplete);
    engineRequest.mTransmitRepeats = static_cast<unsigned>(
        FindComParamNumber(request.mTarget.mComParams, "CP_RepeatReqCountTrans", 255,
                           request.mTarget.mName)
            .value_or(0));
    return engineRequest;
}

std::chrono::milliseconds AckTimeoutOf(const VRequestParty& target,
                                       const std::vector<VComParam>& busSystem)
{
    const std::optional<unsigned long> ackTimeout =
        FirstNumber(target, busSystem, "CP_DoIPDiagnosticAckTimeout", kMaxTimeUs);
    return ackTimeout ? ToMilliseconds(*ackTimeout) : std::chrono::milliseconds(2000);
}

std::vector<VResponseAlias> ResponseAliasesOf(const VDiagRequest& request)
{
    std::vector<VResponseAlias> aliases;
    const std::vector<VRequestParty> ecus =
        request.mbFunctional ? request.mMembers : std::vector<VRequestParty>{request.mTarget};
    for (const VRequestParty& ecu : ecus)
    {
        const std::uint16_t primary = AddressOf(ecu, "CP_DoIPLogicalEcuAddress", "ECU");
        std::optional<unsigned long> secondary =
            FindComParamNumber(ecu.mComParams, kSecondaryParameter, kMaxAddress, ecu.mName);
        if (!secondary)
            secondary = FindComParamNumber(TableEntryOf(ecu, primary), kSecondaryParameter,
                                           kMaxAddress, ecu.mName);
        if (secondary && *secondary != 0)
            aliases.push_back({static_cast<std::uint16_t>(*secondary), primary});
    }
    return aliases;
}

std::chrono::milliseconds ToMilliseconds(unsigned long microseconds)
{
    return std::chrono::milliseconds((microseconds + 999) / 1000);
}
