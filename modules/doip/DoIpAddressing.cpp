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
