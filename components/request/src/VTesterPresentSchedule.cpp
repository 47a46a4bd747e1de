#include "Request/VTesterPresentSchedule.h"

#include <algorithm>

#include "Platform/HexText.h"
#include "Request/UdsMessages.h"

namespace
{

bool SameButEcus(const VTesterPresentMessage& left, const VTesterPresentMessage& right)
{
    return left.mTargetAddress == right.mTargetAddress && left.mBytes == right.mBytes &&
           left.mPeriod == right.mPeriod && left.mbOnIdle == right.mbOnIdle &&
           left.mbResponseExpected == right.mbResponseExpected &&
           left.mExpectedPositive == right.mExpectedPositive &&
           left.mExpectedNegative == right.mExpectedNegative;
}

bool StartsWith(const std::vector<unsigned char>& bytes, const std::vector<unsigned char>& prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

std::string Describe(const VResponder& ecu)
{
    return "ECU " + ecu.mName + " (" + HexText(ecu.mAddress, 4) + ")";
}

bool Contains(const std::vector<std::uint16_t>& addresses, std::uint16_t address)
{
    return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

} // namespace

void VTesterPresentSchedule::Add(const VTesterPresentMessage& message)
{
    for (VEntry& entry : mEntries)
    {
        VTesterPresentMessage& joined = entry.mMessage;
        if (!message.mbFunctional || !joined.mbFunctional || !SameButEcus(joined, message))
            continue;
        joined.mEcus.insert(joined.mEcus.end(), message.mEcus.begin(), message.mEcus.end());
        joined.mP2 = std::max(joined.mP2, message.mP2);
        joined.mP2Star = std::max(joined.mP2Star, message.mP2Star);
        return;
    }
    mEntries.push_back({message, {}});
}

bool VTesterPresentSchedule::IsEmpty() const
{
    return mEntries.empty();
}

std::vector<VTesterPresentMessage> VTesterPresentSchedule::Messages() const
{
    std::vector<VTesterPresentMessage> messages;
    for (const VEntry& entry : mEntries)
        messages.push_back(entry.mMessage);
    return messages;
}

void VTesterPresentSchedule::Begin(VClock::time_point now)
{
    for (VEntry& entry : mEntries)
        entry.mDue = now + entry.mMessage.mPeriod;
}

VTesterPresentSchedule::VClock::time_point VTesterPresentSchedule::NextDue() const
{
    return std::min_element(mEntries.begin(), mEntries.end(),
                            [](const VEntry& left, const VEntry& right)
                            { return left.mDue < right.mDue; })
        ->mDue;
}

bool VTesterPresentSchedule::IsHeld(const std::vector<std::uint16_t>& ecus) const
{
    return std::any_of(ecus.begin(), ecus.end(),
                       [this](std::uint16_t ecu) { return mHeld.count(ecu) != 0; });
}

void VTesterPresentSchedule::BeginRequest(const std::vector<std::uint16_t>& ecus)
{
    for (std::uint16_t ecu : ecus)
        ++mRequested[ecu];
}

void VTesterPresentSchedule::EndRequest(std::uint16_t target, bool bFunctional,
                                        const std::vector<std::uint16_t>& ecus,
                                        VClock::time_point now)
{
    for (std::uint16_t ecu : ecus)
    {
        const auto found = mRequested.find(ecu);
        if (found != mRequested.end() && --found->second == 0)
            mRequested.erase(found);
    }
    for (VEntry& entry : mEntries)
    {
        const VTesterPresentMessage& message = entry.mMessage;
        // A physical request to one member leaves the other members of a functional message idle.
        const bool bReached = message.mbFunctional ? bFunctional && target == message.mTargetAddress
                                                   : Contains(ecus, message.mEcus.front().mAddress);
        if (message.mbOnIdle && bReached)
            entry.mDue = now + message.mPeriod;
    }
}

bool VTesterPresentSchedule::IsTaken(std::uint16_t ecu) const
{
    return mRequested.count(ecu) != 0 || mHeld.count(ecu) != 0;
}

std::vector<VTesterPresentSend> VTesterPresentSchedule::TakeDue(VClock::time_point now)
{
    std::vector<VTesterPresentSend> sends;
    for (VEntry& entry : mEntries)
    {
        if (entry.mDue > now)
            continue;
        const VTesterPresentMessage& message = entry.mMessage;
        entry.mDue = message.mbOnIdle ? now + message.mPeriod : entry.mDue + message.mPeriod;
        if (entry.mDue <= now)
            entry.mDue = now + message.mPeriod;
        VTesterPresentSend send{message, {}};
        std::vector<VResponder> free;
        for (const VResponder& ecu : message.mEcus)
            if (!IsTaken(ecu.mAddress))
                free.push_back(ecu);
        // A functional message that awaits nothing claims no member and goes out whatever they do.
        if (!message.mbFunctional && free.empty())
            continue;
        if (message.mbResponseExpected)
        {
            if (free.empty())
                continue;
            send.mAwaited = free;
            for (const VResponder& ecu : free)
                ++mHeld[ecu.mAddress];
        }
        sends.push_back(std::move(send));
    }
    return sends;
}

void VTesterPresentSchedule::Finish(const VTesterPresentSend& send)
{
    for (const VResponder& ecu : send.mAwaited)
    {
        const auto found = mHeld.find(ecu.mAddress);
        if (found != mHeld.end() && --found->second == 0)
            mHeld.erase(found);
    }
}

std::vector<std::string> TesterPresentFaults(const VTesterPresentSend& send,
                                             const std::vector<VDiagResponse>& responses)
{
    const VTesterPresentMessage& message = send.mMessage;
    std::vector<std::string> faults;
    for (const VResponder& ecu : send.mAwaited)
    {
        const auto response = std::find_if(responses.begin(), responses.end(),
                                           [&ecu](const VDiagResponse& candidate)
                                           { return candidate.mEcu == ecu.mName; });
        if (response == responses.end())
            faults.push_back(DescribeTesterPresent(message) + ": no response from " +
                             Describe(ecu) + " within P2");
        else if (!StartsWith(response->mBytes, message.mExpectedPositive) &&
                 !StartsWith(response->mBytes, message.mExpectedNegative))
            faults.push_back(DescribeTesterPresent(message) + ": " + Describe(ecu) + " answered " +
                             Uds::ToHex(response->mBytes) + ", which starts with neither " +
                             Uds::ToHex(message.mExpectedPositive) + " nor " +
                             Uds::ToHex(message.mExpectedNegative));
    }
    return faults;
}

std::string DescribeTesterPresent(const VTesterPresentMessage& message)
{
    const std::string start = "tester present " + Uds::ToHex(message.mBytes) + " to ";
    if (message.mbFunctional)
        return start + "functional address " + HexText(message.mTargetAddress, 4);
    return start + Describe(message.mEcus.front());
}
