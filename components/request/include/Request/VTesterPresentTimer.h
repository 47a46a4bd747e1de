#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Request/VRequestEngine.h"
#include "Request/VTesterPresentSchedule.h"

/// What tester presents go out through: the connection's transport and request engine, or a
/// test's fake.
class ITesterPresentSender
{
public:
    virtual ~ITesterPresentSender();

    /// Sends a message whose response nobody awaits. Throws VRequestError.
    virtual void SendUnanswered(std::uint16_t targetAddress,
                                const std::vector<unsigned char>& bytes) = 0;
    /// Sends a request and awaits its responses, as a host's request. Throws VRequestError.
    virtual std::vector<VDiagResponse> Request(const VEngineRequest& request) = 0;
};

/// The tester presents of one connection on one thread of their own, which sleeps until the next
/// message is due and is not started when no ECU has tester present on. Faults (a response
/// missing or not the expected one, a message that could not be sent) go to the fault handler on
/// that thread; a message the network's end refused is no fault. When a message cannot reach the
/// entity, the others due at the same time are not sent: the connection is made again at most
/// once a period.
class VTesterPresentTimer
{
public:
    /// Takes a fault's text; called on the timer's thread.
    using VFaultHandler = std::function<void(const std::string&)>;

    /// Sends through sender, which must outlive the timer.
    VTesterPresentTimer(ITesterPresentSender& sender, VFaultHandler faultHandler);
    /// Stops.
    ~VTesterPresentTimer();

    VTesterPresentTimer(const VTesterPresentTimer&) = delete;
    VTesterPresentTimer& operator=(const VTesterPresentTimer&) = delete;

    /// Takes the schedule, its messages due one period after now, without a thread.
    void Load(const VTesterPresentSchedule& schedule,
              VTesterPresentSchedule::VClock::time_point now);
    /// Loads the schedule now and starts the thread, unless the schedule is empty. Once.
    void Start(const VTesterPresentSchedule& schedule);
    /// Ends the thread; a tester present on its way ends first. Idempotent.
    void Stop();

    /// Sends what is due at now, one message after another, on the calling thread.
    void RunDue(VTesterPresentSchedule::VClock::time_point now);

    /// A host request from its start to its end: it waits while a tester present awaits a response
    /// of one of its ECUs, and holds them from tester presents while it is outstanding.
    class VRequestScope
    {
    public:
        /// Waits until no tester present awaits one of the request's ECUs, then holds them.
        VRequestScope(VTesterPresentTimer& timer, const VEngineRequest& request);
        /// Frees the ECUs; the idle time of their tester presents starts again.
        ~VRequestScope();
        VRequestScope(const VRequestScope&) = delete;
        VRequestScope& operator=(const VRequestScope&) = delete;

    private:
        VTesterPresentTimer& mTimer;
        const VEngineRequest& mRequest;
        std::vector<std::uint16_t> mEcus;
    };

private:
    void Run();
    // Sends one message and reports its faults; true when it could not reach the entity.
    bool Deliver(const VTesterPresentSend& send);

    ITesterPresentSender& mSender;
    VFaultHandler mFaultHandler;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mReleased;
    VTesterPresentSchedule mSchedule;
    bool mbStopping = false;
    std::thread mThread;
};
