// A transport whose peer answers as a test scripts it, from a thread of its own, at set times
// after each message sent to a target.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Request/IRequestTransport.h"

struct VScriptedReply
{
    std::chrono::milliseconds mAfter;
    std::uint16_t mSource;
    std::vector<unsigned char> mBytes;
};

struct VSentMessage
{
    std::uint16_t mTarget;
    std::vector<unsigned char> mBytes;
    std::chrono::steady_clock::time_point mLimit; // the bound the engine gave the transport
};

class VFakeTransport final : public IRequestTransport
{
public:
    using VDeliver = std::function<void(std::uint16_t, const std::vector<unsigned char>&)>;

    explicit VFakeTransport(VDeliver deliver);
    // Drops what is not yet delivered and stops the peer.
    ~VFakeTransport() override;

    VFakeTransport(const VFakeTransport&) = delete;
    VFakeTransport& operator=(const VFakeTransport&) = delete;

    // What the peer sends after every message to the target.
    void Script(std::uint16_t target, std::vector<VScriptedReply> replies);
    // Runs on the sending thread, before the message counts as sent; may throw.
    void OnSend(std::function<void(std::uint16_t target)> onSend);

    void Send(std::uint16_t targetAddress, const std::vector<unsigned char>& bytes,
              std::chrono::steady_clock::time_point limit) override;

    std::vector<VSentMessage> Sent() const;
    // Waits (bounded) until this many messages were sent.
    bool WaitForSent(std::size_t count) const;

private:
    struct VDue
    {
        std::uint16_t mSource;
        std::vector<unsigned char> mBytes;
    };

    void RunPeer();

    VDeliver mDeliver;
    mutable std::mutex mMutex;
    mutable std::condition_variable mChanged;
    std::map<std::uint16_t, std::vector<VScriptedReply>> mScripts;
    std::function<void(std::uint16_t)> mOnSend;
    std::vector<VSentMessage> mSent;
    std::multimap<std::chrono::steady_clock::time_point, VDue> mDue;
    bool mbStopping = false;
    std::thread mPeer;
};
