#include "TesterPresentLinks.h"

#include <cctype>
#include <optional>
#include <sstream>

#include "DoIpAddressing.h"
#include "Request/ComParamNumbers.h"
#include "Request/UdsMessages.h"
#include "Request/VRequestError.h"

namespace
{

// An hour; far above any time the standard has in mind, far below an overflow.
const unsigned long kMaxTimeUs = 3600UL * 1000 * 1000;
// Shorter periods would flood the gateway rather than keep a session.
const unsigned long kMinPeriodUs = 1000;
const unsigned long kDefaultPeriodUs = 2000000;
const std::size_t kMaxMessageBytes = 4095;

const VComParam* Find(const std::vector<VComParam>& comParams, const char* name)
{
    for (const VComParam& comParam : comParams)
        if (comParam.mName == name)
            return &comParam;
    return nullptr;
}

VRequestError Refused(const std::string& owner, const char* name, const std::string& value,
                      const std::string& expected)
{
    return VRequestError(ERequestFailure::eBadRequest,
                         (owner + ": " + name + " \"" + value + "\" is " + expected).c_str());
}

// Hex bytes as "3E 00", "3E00" or "0x3E00".
std::optional<std::vector<unsigned char>> BytesOf(const std::vector<VComParam>& comParams,
                                                  const char* name, const std::string& owner)
{
    const VComParam* pComParam = Find(comParams, name);
    if (pComParam == nullptr)
        return std::nullopt;
    const std::string text = pComParam->mValue.c_str();
    std::istringstream words(text);
    std::string digits;
    for (std::string word; words >> word;)
        digits += word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')
                      ? word.substr(2)
                      : word;
    std::vector<unsigned char> bytes;
    bool bHex = digits.size() % 2 == 0 && digits.size() / 2 <= kMaxMessageBytes;
    for (std::size_t at = 0; bHex && at < digits.size(); at += 2)
    {
        bHex = std::isxdigit(static_cast<unsigned char>(digits[at])) &&
               std::isxdigit(static_cast<unsigned char>(digits[at + 1]));
        if (bHex)
            bytes.push_back(
                static_cast<unsigned char>(std::stoul(digits.substr(at, 2), nullptr, 16)));
    }
    if (!bHex)
        throw Refused(owner, name, text, "no hex bytes, such as \"3E 00\"");
    return bytes;
}

// 0 or 1, or the text ISO 22900-2 gives each, as ODX data writes them.
struct VChoice
{
    const char* mName;
    const char* mOff;
    const char* mOn;
    bool mbAbsent;
};

const VChoice kHandling{"CP_TesterPresentHandling", "Disabled", "Enabled", false};
const VChoice kSendType{"CP_TesterPresentSendType", "Fixed Periodic", "On Idle", false};
const VChoice kAddrMode{"CP_TesterPresentAddrMode", "Physical", "Functional", false};
const VChoice kReqRsp{"CP_TesterPresentReqRsp", "No response expected", "Response expected", true};

bool IsOn(const VRequestParty& ecu, const VChoice& choice)
{
    const VComParam* pComParam = Find(ecu.mComParams, choice.mName);
    if (pComParam == nullptr)
        return choice.mbAbsent;
    const std::string value = pComParam->mValue.c_str();
    if (value == "0" || value == choice.mOff)
        return false;
    if (value == "1" || value == choice.mOn)
        return true;
    throw Refused("ECU " + ecu.mName, choice.mName, value,
                  std::string("none of 0 (") + choice.mOff + "), 1 (" + choice.mOn + ")");
}

// The ECU's own functional address, else that of the first group it is a member of.
std::uint16_t FunctionalAddressOf(const VRequestParty& ecu,
                                  const std::vector<VDiagRequest>& addressings)
{
    const char* const parameter = "CP_DoIPLogicalFunctionalAddress";
    const std::string owner = "ECU " + ecu.mName;
    if (const auto own = FindComParamNumber(ecu.mComParams, parameter, 0xFFFF, owner))
        return static_cast<std::uint16_t>(*own);
    for (const VDiagRequest& group : addressings)
        for (const VRequestParty& member : group.mMembers)
            if (group.mbFunctional && member.mName == ecu.mName)
                if (const auto address = FindComParamNumber(group.mTarget.mComParams, parameter,
                                                            0xFFFF, group.mTarget.mName))
                    return static_cast<std::uint16_t>(*address);
    throw Refused(owner, "CP_TesterPresentAddrMode", "1",
                  "functional, but the ECU has no " + std::string(parameter) +
                      " and is a member of no functional group that has one");
}

VTesterPresentMessage MessageOf(const VDiagRequest& addressing,
                                const std::vector<VDiagRequest>& addressings)
{
    const VRequestParty& ecu = addressing.mTarget;
    const std::string owner = "ECU " + ecu.mName;
    const VEngineRequest physical = ToEngineRequest(addressing);
    VTesterPresentMessage message;
    message.mEcus = physical.mResponders;
    message.mTargetAddress = physical.mTargetAddress;
    message.mP2 = physical.mP2;
    message.mP2Star = physical.mP2Star;
    const unsigned long period =
        FindComParamNumber(ecu.mComParams, "CP_TesterPresentTime", kMaxTimeUs, owner)
            .value_or(kDefaultPeriodUs);
    if (period < kMinPeriodUs)
        throw Refused(owner, "CP_TesterPresentTime", std::to_string(period),
                      "below the least time between tester presents, " +
                          std::to_string(kMinPeriodUs) + " microseconds");
    message.mPeriod = std::chrono::microseconds(period);
    message.mBytes =
        BytesOf(ecu.mComParams, "CP_TesterPresentMessage", owner).value_or(message.mBytes);
    if (message.mBytes.empty())
        throw Refused(owner, "CP_TesterPresentMessage", "", "no message to send");
    message.mbOnIdle = IsOn(ecu, kSendType);
    message.mbResponseExpected = IsOn(ecu, kReqRsp);
    if (message.mbResponseExpected && Uds::SuppressesPositiveResponse(message.mBytes))
        throw Refused(owner, "CP_TesterPresentMessage", Uds::ToHex(message.mBytes),
                      "a message without positive response, yet CP_TesterPresentReqRsp 1 awaits "
                      "one; set it to 0");
    message.mExpectedPositive = BytesOf(ecu.mComParams, "CP_TesterPresentExpPosResp", owner)
                                    .value_or(message.mExpectedPositive);
    message.mExpectedNegative = BytesOf(ecu.mComParams, "CP_TesterPresentExpNegResp", owner)
                                    .value_or(message.mExpectedNegative);
    if (IsOn(ecu, kAddrMode))
    {
        message.mbFunctional = true;
        message.mTargetAddress = FunctionalAddressOf(ecu, addressings);
    }
    return message;
}

} // namespace

VTesterPresentSchedule TesterPresentScheduleOf(const std::vector<VDiagRequest>& addressings)
{
    VTesterPresentSchedule schedule;
    for (const VDiagRequest& addressing : addressings)
        if (!addressing.mbFunctional && IsOn(addressing.mTarget, kHandling))
            schedule.Add(MessageOf(addressing, addressings));
    return schedule;
}
