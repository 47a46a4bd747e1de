#include "Request/VTesterPresentTimer.h"

#include <exception>

#include "Request/VRequestError.h"

namespace
{

VEngineRequest EngineRequestOf(const VTesterPresentSend& send)
{
    const VTesterPresentMessage& message = send.mMessage;
    VEngineRequest request;
    request.mTargetAddress = message.mTargetAddress;
    request.mResponders = send.mAwaited;
    request.mbFunctional = message.mbFunctional;
    request.mBytes = message.mBytes;
    request.mP2 = message.mP2;
    request.mP2Star = message.mP2Star;
    return request;
}

std::vector<std::uint16_t> AddressesOf(const std::vector<VResponder>& responders)
{
    std::vector<std::uint16_t> addresses;
    for (const VResponder& responder : responders)
        addresses.push_back(responder.mAddress);
    return addresses;
}

} // namespace

VTesterPresentTimer::VTesterPresentTimer(ITesterPresentSender& sender, VFaultHandler faultHandler)
    : mSender(sender), mFaultHandler(std::move(faultHandler))
{
}

VTesterPresentTimer::~VTesterPresentTimer()
{
    Stop();
}

void VTesterPresentTimer::Load(const VTesterPresentSchedule& schedule,
                               VTesterPresentSchedule::VClock::time_point now)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mSchedule = schedule;
    mSchedule.Begin(now);
}

void VTesterPresentTimer::Start(const VTesterPresentSchedule& schedule)
{
    Load(schedule, VTesterPresentSchedule::VClock::now());
    if (!schedule.IsEmpty())
        mThread = std::thread(&VTesterPresentTimer::Run, this);
}

void VTesterPresentTimer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mbStopping = true;
    }
    mWake.notify_all();
    if (mThread.joinable())
        mThread.join();
}

void VTesterPresentTimer::Run()
{
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mWake.wait_until(lock, mSchedule.NextDue(), [this] { return mbStopping; }))
    {
        lock.unlock();
        RunDue(VTesterPresentSchedule::VClock::now());
        lock.lock();
    }
}

void VTesterPresentTimer::RunDue(VTesterPresentSchedule::VClock::time_point now)
{
    std::vector<VTesterPresentSend> sends;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        sends = mSchedule.TakeDue(now);
    }
    bool bUnreachable = false;
    for (const VTesterPresentSend& send : sends)
    {
        if (!bUnreachable)
            bUnreachable = Deliver(send);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mSchedule.Finish(send);
        }
        mReleased.notify_all();
    }
}

bool VTesterPresentTimer::Deliver(const VTesterPresentSend& send)
{
    try
    {
        if (!send.mMessage.mbResponseExpected)
        {
            mSender.SendUnanswered(send.mMessage.mTargetAddress, send.mMessage.mBytes);
            return false;
        }
        for (const std::string& fault :
             TesterPresentFaults(send, mSender.Request(EngineRequestOf(send))))
            mFaultHandler(fault);
        return false;
    }
    catch (const VRequestError& error)
    {
        // The network's end, or a request that came first, ends the message without a fault.
        if (error.GetFailure() == ERequestFailure::eEnded ||
            error.GetFailure() == ERequestFailure::eBusy)
            return false;
        mFaultHandler(DescribeTesterPresent(send.mMessage) + ": " + error.GetMessage().c_str());
        return error.GetFailure() == ERequestFailure::eUnreachable;
    }
    // Whatever else went wrong must not end the process from the timer's thread.
    catch (const std::exception& error)
    {
        mFaultHandler(DescribeTesterPresent(send.mMessage) + ": " + error.what());
        return false;
    }
}

VTesterPresentTimer::VRequestScope::VRequestScope(VTesterPresentTimer& timer,
                                                  const VEngineRequest& request)
    : mTimer(timer), mRequest(request), mEcus(AddressesOf(request.mResponders))
{
    std::unique_lock<std::mutex> lock(mTimer.mMutex);
    mTimer.mReleased.wait(lock, [this] { return !mTimer.mSchedule.IsHeld(mEcus); });
    mTimer.mSchedule.BeginRequest(mEcus);
}

VTesterPresentTimer::VRequestScope::~VRequestScope()
{
    std::lock_guard<std::mutex> lock(mTimer.mMutex);
    mTimer.mSchedule.EndRequest(mRequest.mTargetAddress, mRequest.mbFunctional, mEcus,
                                VTesterPresentSchedule::VClock::now());
}
