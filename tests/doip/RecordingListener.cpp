#include "RecordingListener.h"

std::vector<std::uint16_t> Sources(const std::vector<VReceivedMessage>& messages)
{
    std::vector<std::uint16_t> sources;
    for (const VReceivedMessage& message : messages)
        sources.push_back(message.mSource);
    return sources;
}

void VRecordingListener::OnDiagnosticMessage(std::uint16_t sourceAddress,
                                             std::uint16_t targetAddress,
                                             const std::vector<std::uint8_t>& userData)
{
    // The send happens before mMutex is taken, so the lock is not held during a blocking call. Its
    // error is noted before the message is stored, so a test that has waited for the message also
    // sees the matching entry in mFromWithin.
    if (mpConnection)
    {
        try
        {
            mpConnection->SendDiagnostic(sourceAddress, {0x3E, 0x80}, std::chrono::seconds(1));
        }
        catch (const DoIp::VDoIpError& error)
        {
            mFromWithin.push_back(error.Kind());
        }
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mMessages.push_back({sourceAddress, targetAddress, userData});
    // All lists share one condition variable, so every waiter is woken and checks its own list
    // again.
    mChanged.notify_all();
}

void VRecordingListener::OnProtocolFault(const DoIp::VDoIpError& fault)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mFaults.push_back(fault);
    mChanged.notify_all();
}

void VRecordingListener::OnConnectionLost(const DoIp::VDoIpError& cause)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mLosses.push_back(cause);
    mChanged.notify_all();
}

template <typename TPredicate> void VRecordingListener::Wait(TPredicate predicate)
{
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait_for(lock, std::chrono::seconds(30), predicate);
}

std::vector<VReceivedMessage> VRecordingListener::WaitForMessages(std::size_t count)
{
    Wait([&] { return mMessages.size() >= count; });
    // Wait() has released the lock by now. Entries are only ever added, so a count once reached
    // still holds here.
    std::lock_guard<std::mutex> lock(mMutex);
    return mMessages;
}

std::vector<DoIp::VDoIpError> VRecordingListener::WaitForFaults(std::size_t count)
{
    Wait([&] { return mFaults.size() >= count; });
    std::lock_guard<std::mutex> lock(mMutex);
    return mFaults;
}

std::vector<DoIp::VDoIpError> VRecordingListener::WaitForLoss()
{
    Wait([&] { return !mLosses.empty(); });
    std::lock_guard<std::mutex> lock(mMutex);
    return mLosses;
}

std::vector<DoIp::VDoIpError> VRecordingListener::Faults()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFaults;
}

std::vector<DoIp::VDoIpError> VRecordingListener::Losses()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLosses;
}
