// A listener that keeps what a connection hands it, for a test to wait for and look at.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "DoIp/IDoIpListener.h"
#include "DoIp/VDoIpConnection.h"

struct VReceivedMessage
{
    std::uint16_t mSource = 0;
    std::uint16_t mTarget = 0;
    std::vector<std::uint8_t> mUserData;
};

// The messages' source addresses, in order.
std::vector<std::uint16_t> Sources(const std::vector<VReceivedMessage>& messages);

class VRecordingListener : public DoIp::IDoIpListener
{
public:
    void OnDiagnosticMessage(std::uint16_t sourceAddress, std::uint16_t targetAddress,
                             const std::vector<std::uint8_t>& userData) override;
    void OnProtocolFault(const DoIp::VDoIpError& fault) override;
    void OnConnectionLost(const DoIp::VDoIpError& cause) override;

    // Each waits until the count is there, at most thirty seconds (an upper bound only, which a
    // loaded machine may need), and gives what came so far.
    std::vector<VReceivedMessage> WaitForMessages(std::size_t count);
    std::vector<DoIp::VDoIpError> WaitForFaults(std::size_t count);
    std::vector<DoIp::VDoIpError> WaitForLoss();
    std::vector<DoIp::VDoIpError> Faults();
    std::vector<DoIp::VDoIpError> Losses();

    // A connection whose listener this is, to try a blocking call from within the listener.
    DoIp::VDoIpConnection* mpConnection = nullptr;
    std::vector<DoIp::EDoIpError> mFromWithin;

private:
    template <typename TPredicate> void Wait(TPredicate predicate);

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<VReceivedMessage> mMessages;
    std::vector<DoIp::VDoIpError> mFaults;
    std::vector<DoIp::VDoIpError> mLosses;
};
