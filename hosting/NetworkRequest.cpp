#include "NetworkRequest.h"

#include <algorithm>
#include <cctype>

#include "ClosestNames.h"
#include "HarwickManager/IEcuHandle.h"
#include "HarwickManager/IEcuHandleContainer.h"
#include "HarwickManager/IFuncGroupHandle.h"
#include "HarwickManager/IFuncGroupHandleContainer.h"
#include "Platform/HexText.h"
#include "Request/IDiagRequestChannel.h"
#include "Request/UdsMessages.h"
#include "VUnknownTargetError.h"

namespace
{

// Find only reads the lists, so requests from several threads may look names up at once.
IDiagChannel* ChannelNamed(HarwickManager::INetworkHandle& network, const std::string& name)
{
    if (HarwickManager::IEcuHandle* pEcu = network.GetEcuHandles()->Find(name.c_str()))
        return pEcu->GetDiagChannelPhys();
    if (HarwickManager::IFuncGroupHandle* pGroup =
            network.GetFuncGroupHandles()->Find(name.c_str()))
        return pGroup->GetDiagChannelFunc();
    return nullptr;
}

// Walked only once a name was not found, for the names to offer in its place.
std::vector<std::string> TargetNames(HarwickManager::INetworkHandle& network)
{
    std::vector<std::string> names;
    HarwickManager::IEcuHandleContainer& ecus = *network.GetEcuHandles();
    for (unsigned index = 0; index < ecus.Size(); ++index)
        names.emplace_back(ecus.At(index)->GetName());
    HarwickManager::IFuncGroupHandleContainer& groups = *network.GetFuncGroupHandles();
    for (unsigned index = 0; index < groups.Size(); ++index)
        names.emplace_back(groups.At(index)->GetName());
    return names;
}

// Gives the value of the digit, or -1 for other characters: 'B' becomes 'b' - 'a' + 10 = 11. The
// casts matter because the character functions are undefined for negative values other than EOF.
int HexDigit(char c)
{
    if (!std::isxdigit(static_cast<unsigned char>(c)))
        return -1;
    return std::isdigit(static_cast<unsigned char>(c))
               ? c - '0'
               : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

} // namespace

std::vector<VDiagResponse> SendRequest(HarwickManager::INetworkHandle& network,
                                       const std::string& target,
                                       const std::vector<unsigned char>& bytes, unsigned timeoutMs)
{
    IDiagChannel* pChannel = ChannelNamed(network, target);
    if (!pChannel)
        throw VUnknownTargetError(("no ECU or functional group named " + target +
                                   DidYouMean(ClosestNames(target, TargetNames(network))))
                                      .c_str());
    auto* pRequestChannel = dynamic_cast<IDiagRequestChannel*>(pChannel);
    if (!pRequestChannel)
        throw VRequestError(ERequestFailure::eNoTransport,
                            ("the channel of " + target + " takes no requests").c_str());
    return pRequestChannel->Request(bytes, timeoutMs);
}

std::vector<std::string> SilentMembers(HarwickManager::INetworkHandle& network,
                                       const std::string& target,
                                       const std::vector<VDiagResponse>& responses)
{
    if (network.GetEcuHandles()->Find(target.c_str()))
        return {};
    HarwickManager::IFuncGroupHandle* pGroup = network.GetFuncGroupHandles()->Find(target.c_str());
    if (!pGroup)
        return {};
    std::vector<std::string> silent;
    HarwickManager::IEcuHandleContainer& members = *pGroup->GetEcuHandles();
    for (unsigned index = 0; index < members.Size(); ++index)
    {
        const std::string name = members.At(index)->GetName();
        const bool bAnswered =
            std::any_of(responses.begin(), responses.end(),
                        [&name](const VDiagResponse& response) { return response.mEcu == name; });
        if (!bAnswered)
            silent.push_back(name);
    }
    return silent;
}

std::optional<std::vector<unsigned char>> ParseHexBytes(const std::string& text)
{
    std::vector<unsigned char> bytes;
    // Holds the first digit of a pair, or -1 between pairs. For "F1", 15 waits here until 1
    // arrives and 15 * 16 + 1 = 241 is stored. Spaces leave it alone, so "F 1" reads the same.
    int high = -1;
    for (const char c : text)
    {
        if (c == ' ')
            continue;
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        if (high < 0)
        {
            high = digit;
            continue;
        }
        bytes.push_back(static_cast<unsigned char>(high * 16 + digit));
        high = -1;
    }
    if (high >= 0 || bytes.empty())
        return std::nullopt;
    return bytes;
}

std::string DescribeResponse(const VDiagResponse& response)
{
    std::string text = response.mEcu + ": " + Uds::ToHex(response.mBytes);
    if (!Uds::IsNegativeResponse(response.mBytes))
        return text;
    const unsigned char code = Uds::NegativeResponseCode(response.mBytes);
    return text + " (negative response " + HexText(code, 2) + " " +
           Uds::NegativeResponseName(code) + ")";
}
