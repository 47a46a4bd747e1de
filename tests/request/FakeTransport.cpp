/*
 * Plays the far side of a request transport. Send records the message and queues the target's
 * scripted replies by due time; a peer thread, started by the constructor and joined by the
 * destructor, passes each reply to the deliver callback when it is due. One mutex guards the
 * shared state, and one condition variable wakes both the peer and WaitForSent.
 */
#include "FakeTransport.h"

// mPeer is the last member declared, so RunPeer starts only once the others exist.
VFakeTransport::VFakeTransport(VDeliver deliver)
    : mDeliver(std::move(deliver)), mPeer([this] { RunPeer(); })
{
}

VFakeTransport::~VFakeTransport()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mbStopping = true;
    }
    mChanged.notify_all();
    mPeer.join();
}

void VFakeTransport::Script(std::uint16_t target, std::vector<VScriptedReply> replies)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mScripts[target] = std::move(replies);
}

void VFakeTransport::OnSend(std::function<void(std::uint16_t target)> onSend)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mOnSend = std::move(onSend);
}

void VFakeTransport::Send(std::uint16_t targetAddress, const std::vector<unsigned char>& bytes,
                          std::chrono::steady_clock::time_point limit)
{
    std::function<void(std::uint16_t)> onSend;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        onSend = mOnSend;
    }
    // Called without the lock, so the callback may itself call Script; if it throws, nothing is
    // recorded or queued.
    if (onSend)
        onSend(targetAddress);
    std::lock_guard<std::mutex> lock(mMutex);
    mSent.push_back(VSentMessage{targetAddress, bytes, limit});
    const auto now = std::chrono::steady_clock::now();
    for (const VScriptedReply& reply : mScripts[targetAddress])
        mDue.emplace(now + reply.mAfter, VDue{reply.mSource, reply.mBytes});
    mChanged.notify_all();
}

std::vector<VSentMessage> VFakeTransport::Sent() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mSent;
}

bool VFakeTransport::WaitForSent(std::size_t count) const
{
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, std::chrono::seconds(10), [&] { return mSent.size() >= count; });
}

void VFakeTransport::RunPeer()
{
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mbStopping)
    {
        if (mDue.empty())
        {
            mChanged.wait(lock);
            continue;
        }
        const auto first = mDue.begin();
        if (std::chrono::steady_clock::now() < first->first)
        {
            mChanged.wait_until(lock, first->first);
            continue;
        }
        // Copied out and erased first, as the queue may change while the lock is released for the
        // delivery.
        const VDue due = first->second;
        mDue.erase(first);
        lock.unlock();
        mDeliver(due.mSource, due.mBytes);
        lock.lock();
    }
}
