// A condition variable whose waiter first watches for a notification for a short while before it
// sleeps. An answer over loopback or a local link often comes within that time, and waking a
// sleeping thread costs far more than watching (tens of microseconds on a virtual machine, more
// than the whole round trip of a plain client). The watch yields the processor between looks, so
// that the thread it waits for can run on the same one.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Platform
{

/// A condition variable that watches before it sleeps; see above. Used as
/// std::condition_variable is, with one mutex for all its waiters.
class VSpinCondition
{
public:
    /// The clock of its deadlines.
    using VClock = std::chrono::steady_clock;

    /// Long enough for a request's round trip over loopback on a loaded machine.
    static constexpr std::chrono::microseconds kWatch{250};

    VSpinCondition() = default;
    VSpinCondition(const VSpinCondition&) = delete;
    VSpinCondition& operator=(const VSpinCondition&) = delete;

    /// With the waiters' lock held, as the waiter reads the count under it.
    void NotifyOne()
    {
        mNotifications.fetch_add(1, std::memory_order_release);
        mCondition.notify_one();
    }
    /// With the waiters' lock held, as NotifyOne.
    void NotifyAll()
    {
        mNotifications.fetch_add(1, std::memory_order_release);
        mCondition.notify_all();
    }

    /// With the lock held. Returns on a notification, at the deadline or spuriously, as
    /// std::condition_variable::wait_until does.
    std::cv_status WaitUntil(std::unique_lock<std::mutex>& lock, VClock::time_point deadline)
    {
        const unsigned seen = mNotifications.load(std::memory_order_relaxed);
        const VClock::time_point watchEnd = std::min(VClock::now() + kWatch, deadline);
        lock.unlock();
        while (mNotifications.load(std::memory_order_acquire) == seen && VClock::now() < watchEnd)
            std::this_thread::yield();
        lock.lock();
        if (mNotifications.load(std::memory_order_relaxed) != seen)
            return std::cv_status::no_timeout;
        if (VClock::now() >= deadline)
            return std::cv_status::timeout;
        return mCondition.wait_until(lock, deadline);
    }

    /// Without a deadline, for a wait another bounded wait ends.
    void Wait(std::unique_lock<std::mutex>& lock)
    {
        if (WaitUntil(lock, VClock::now() + kWatch) == std::cv_status::timeout)
            mCondition.wait(lock);
    }

    /// With the lock held: waits until done() holds, or the deadline passed; returns done().
    template <typename TDone>
    bool WaitUntil(std::unique_lock<std::mutex>& lock, VClock::time_point deadline, TDone done)
    {
        while (!done())
            if (WaitUntil(lock, deadline) == std::cv_status::timeout)
                return done();
        return true;
    }

    /// With the lock held: waits until done() holds, or the timeout passed; returns done().
    template <typename TDone>
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds timeout, TDone done)
    {
        return WaitUntil(lock, VClock::now() + timeout, done);
    }

private:
    std::atomic<unsigned> mNotifications{0};
    std::condition_variable mCondition;
};

} // namespace Platform
