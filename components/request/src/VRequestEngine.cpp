#include "Request/VRequestEngine.h"

#include <algorithm>

#include "Platform/HexText.h"
#include "Request/ResponseMatching.h"
#include "Request/UdsMessages.h"

namespace
{

const unsigned char kBusyRepeatRequest = 0x21;
const unsigned char kRoutineNotComplete = 0x23;

std::string Describe(const VResponder& responder)
{
    return "ECU " + responder.mName + " (" + HexText(responder.mAddress, 4) + ")";
}

std::string Milliseconds(std::chrono::microseconds time)
{
    // Fractions are cut off: 50000 us gives "50 ms", 1500 us "1 ms".
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(time).count()) +
           " ms";
}

std::string ServiceOf(const std::vector<unsigned char>& request)
{
    return HexText(request[0], 2);
}

[[noreturn]] void Fail(ERequestFailure failure, const std::string& message)
{
    throw VRequestError(failure, message.c_str());
}

} // namespace

// Counts the threads inside Request, for WaitUntilIdle.
class VRequestEngine::VCaller
{
public:
    explicit VCaller(VRequestEngine& engine) : mEngine(engine) { ++mEngine.mCallers; }
    ~VCaller()
    {
        // Runs with the engine's lock held, as Request declares the lock before the caller object
        // and so destroys it after.
        if (--mEngine.mCallers == 0)
            mEngine.mIdle.notify_all();
    }
    VCaller(const VCaller&) = delete;
    VCaller& operator=(const VCaller&) = delete;

private:
    VRequestEngine& mEngine;
};

// Claims the responders' addresses for one request while it is outstanding, and leaves those
// that may still answer it expecting their late answer. Made and ended under the engine's lock.
class VRequestEngine::VRegistration
{
public:
    VRegistration(VRequestEngine& engine, VOutstanding& outstanding)
        : mEngine(engine), mOutstanding(outstanding)
    {
        for (const VAwaited& awaited : outstanding.mAwaited)
            if (mEngine.mByAddress.count(awaited.mResponder.mAddress) != 0)
                Fail(ERequestFailure::eBusy,
                     Describe(awaited.mResponder) +
                         " has a request outstanding; one request per ECU at a time");
        for (std::size_t index = 0; index < outstanding.mAwaited.size(); ++index)
            mEngine.mByAddress[outstanding.mAwaited[index].mResponder.mAddress] = {&outstanding,
                                                                                   index};
    }
    ~VRegistration()
    {
        const VClock::time_point now = VClock::now();
        for (const VAwaited& awaited : mOutstanding.mAwaited)
        {
            mEngine.mByAddress.erase(awaited.mResponder.mAddress);
            if (mOutstanding.MayAnswerLate(awaited))
                mEngine.mLateResponses.Expect(awaited.mResponder.mAddress,
                                              mOutstanding.mRequest.mBytes,
                                              now + mOutstanding.mRequest.mP2Star);
        }
    }
    VRegistration(const VRegistration&) = delete;
    VRegistration& operator=(const VRegistration&) = delete;

private:
    VRequestEngine& mEngine;
    VOutstanding& mOutstanding;
};

VRequestEngine::VOutstanding::VOutstanding(const VEngineRequest& request)
    : mRequest(request), mbSuppressed(Uds::SuppressesPositiveResponse(request.mBytes)),
      mStarted(VClock::now()),
      mLimit(request.mTimeout.count() > 0 ? mStarted + request.mTimeout : VClock::time_point::max())
{
    for (const VResponder& responder : request.mResponders)
        mAwaited.push_back(VAwaited{responder, {}, false, false, false, false, {}, {}});
}

VRequestEngine::VClock::time_point VRequestEngine::VOutstanding::Expiry(const VAwaited& awaited,
                                                                        std::string& reason) const
{
    VClock::time_point expiry = awaited.mDeadline;
    reason = awaited.mbPending
                 ? "P2* " + Milliseconds(mRequest.mP2Star) + " after a response pending"
                 : "P2 " + Milliseconds(mRequest.mP2);
    const VCodeHandling& pending = mRequest.mResponsePending;
    if (awaited.mbPending && pending.mHandling == ECodeHandling::eUntilCompletion &&
        mSent + pending.mCompletionTimeout < expiry)
    {
        expiry = mSent + pending.mCompletionTimeout;
        reason = "CP_RC78CompletionTimeout " + Milliseconds(pending.mCompletionTimeout) +
                 " of responses pending";
    }
    if (mLimit < expiry)
    {
        expiry = mLimit;
        reason = "the request's timeout of " + Milliseconds(mRequest.mTimeout);
    }
    return expiry;
}

// Silence is the expected outcome of a suppressed positive response, and of a functional request
// a member refuses with a code it does not send; a member that said it works on it may answer.
bool VRequestEngine::VOutstanding::MayAnswerLate(const VAwaited& awaited) const
{
    if (!mbSent || awaited.mbHeard)
        return false;
    return awaited.mbPending || (!mbSuppressed && !mRequest.mbFunctional);
}

VRequestEngine::VRequestEngine(IRequestTransport& transport) : mTransport(transport) {}

VRequestEngine::~VRequestEngine()
{
    // End must come first: it makes the callers leave, and the wait lets them finish with the
    // mutex and the map before these are destroyed.
    End(ERequestFailure::eEnded, "the network is torn down");
    WaitUntilIdle();
}

std::vector<VDiagResponse> VRequestEngine::Request(const VEngineRequest& request)
{
    if (request.mBytes.empty())
        Fail(ERequestFailure::eBadRequest, "a request needs at least its service byte");
    VOutstanding outstanding(request);

    std::unique_lock<std::mutex> lock(mMutex);
    outstanding.mAborts = mAborts;
    ThrowIfEnded(outstanding);
    VCaller caller(*this);
    if (request.mbFunctional && Uds::IsSuppressedTesterPresent(request.mBytes))
    {
        // No answer is awaited, so no member's request is in the way, nor is any member claimed.
        Send(lock, outstanding);
        return {};
    }
    AwaitLateResponses(lock, outstanding);
    VRegistration registration(*this, outstanding);
    Send(lock, outstanding);
    return AwaitResponses(lock, outstanding);
}

void VRequestEngine::AwaitLateResponses(std::unique_lock<std::mutex>& lock,
                                        const VOutstanding& outstanding)
{
    const unsigned char service = outstanding.mRequest.mBytes[0];
    for (const VAwaited& awaited : outstanding.mAwaited)
        for (;;)
        {
            ThrowIfEnded(outstanding);
            const VClock::time_point now = VClock::now();
            const std::optional<VClock::time_point> until =
                mLateResponses.Until(awaited.mResponder.mAddress, service, now);
            if (!until)
                break;
            if (now >= outstanding.mLimit)
                Fail(ERequestFailure::eTimeout,
                     "the request's timeout of " + Milliseconds(outstanding.mRequest.mTimeout) +
                         " passed while " + Describe(awaited.mResponder) +
                         " might still answer an earlier " +
                         ServiceOf(outstanding.mRequest.mBytes) + " request late");
            mLateResponseEnded.wait_until(lock, std::min(*until, outstanding.mLimit));
        }
}

void VRequestEngine::Send(std::unique_lock<std::mutex>& lock, VOutstanding& outstanding)
{
    // Set before a response can come, as the completion timeouts count from it.
    if (!outstanding.mbSent)
        outstanding.mSent = VClock::now();
    unsigned failures = 0;
    for (;;)
    {
        lock.unlock();
        try
        {
            mTransport.Send(outstanding.mRequest.mTargetAddress, outstanding.mRequest.mBytes,
                            outstanding.mLimit);
            break;
        }
        catch (const VRequestError& error)
        {
            // A send cut short by the end fails as the end does, not with the transport's reason.
            lock.lock();
            ThrowIfEnded(outstanding);
            if (error.GetFailure() != ERequestFailure::eUnreachable ||
                failures++ == outstanding.mRequest.mTransmitRepeats ||
                VClock::now() >= outstanding.mLimit)
                throw;
        }
        catch (...)
        {
            lock.lock();
            ThrowIfEnded(outstanding);
            throw;
        }
    }
    lock.lock();
    outstanding.mbSent = true;
    const VClock::time_point sent = VClock::now();
    for (VAwaited& awaited : outstanding.mAwaited)
        if (!awaited.mbPending && !awaited.mbDone)
            awaited.mDeadline = sent + outstanding.mRequest.mP2;
}

std::vector<VDiagResponse> VRequestEngine::AwaitResponses(std::unique_lock<std::mutex>& lock,
                                                          VOutstanding& outstanding)
{
    for (;;)
    {
        ThrowIfEnded(outstanding);
        const VClock::time_point now = VClock::now();
        const auto repeat = std::find_if(outstanding.mAwaited.begin(), outstanding.mAwaited.end(),
                                         [now](const VAwaited& awaited) {
                                             return awaited.mRepeatAt && now >= *awaited.mRepeatAt;
                                         });
        if (repeat != outstanding.mAwaited.end())
        {
            repeat->mRepeatAt.reset();
            Send(lock, outstanding);
            continue;
        }
        VClock::time_point earliest;
        if (!ExpireOverdue(outstanding, earliest))
            break;
        outstanding.mChanged.wait_until(lock, earliest);
    }
    std::vector<VDiagResponse> responses;
    for (VAwaited& awaited : outstanding.mAwaited)
        if (awaited.mbAnswered)
            responses.push_back(VDiagResponse{awaited.mResponder.mName, awaited.mResponse});
    return responses;
}

bool VRequestEngine::ExpireOverdue(VOutstanding& outstanding, VClock::time_point& earliest)
{
    const VClock::time_point now = VClock::now();
    bool bAwaiting = false;
    for (VAwaited& awaited : outstanding.mAwaited)
    {
        if (awaited.mbDone)
            continue;
        std::string reason;
        VClock::time_point expiry = outstanding.Expiry(awaited, reason);
        if (now >= expiry)
        {
            // No negative response to a suppressed positive one is an answer too.
            if (!outstanding.mRequest.mbFunctional &&
                (awaited.mbPending || !outstanding.mbSuppressed))
                Fail(ERequestFailure::eTimeout,
                     "no response from " + Describe(awaited.mResponder) + " within " + reason);
            awaited.mbDone = true;
            continue;
        }
        if (awaited.mRepeatAt)
            expiry = std::min(expiry, *awaited.mRepeatAt);
        if (!bAwaiting || expiry < earliest)
            earliest = expiry;
        bAwaiting = true;
    }
    return bAwaiting;
}

const VCodeHandling* VRequestEngine::RepeatHandling(const VOutstanding& outstanding,
                                                    unsigned char code) const
{
    const VEngineRequest& request = outstanding.mRequest;
    if (request.mbFunctional)
        return nullptr;
    const VCodeHandling* pHandling = code == kBusyRepeatRequest    ? &request.mBusyRepeat
                                     : code == kRoutineNotComplete ? &request.mRoutineNotComplete
                                                                   : nullptr;
    if (pHandling == nullptr || pHandling->mHandling == ECodeHandling::eDisabled)
        return nullptr;
    // The busy answer is final when the repeat would go out after the wait may end.
    const VClock::time_point repeatAt = VClock::now() + pHandling->mRequestTime;
    if (repeatAt >= outstanding.mLimit)
        return nullptr;
    if (pHandling->mHandling == ECodeHandling::eUntilCompletion &&
        repeatAt > outstanding.mSent + pHandling->mCompletionTimeout)
        return nullptr;
    return pHandling;
}

bool VRequestEngine::Offer(VOutstanding& outstanding, VAwaited& awaited,
                           const std::vector<unsigned char>& bytes)
{
    if (awaited.mbDone || !Uds::Answers(outstanding.mRequest.mBytes, bytes))
        return false;
    const unsigned char code = Uds::NegativeResponseCode(bytes);
    if (code == Uds::kResponsePending &&
        outstanding.mRequest.mResponsePending.mHandling != ECodeHandling::eDisabled)
    {
        // A later deadline the caller finds when its wait ends, so that an ECU sending
        // responses pending often wakes no one; a P2* shorter than P2 wakes it.
        const VClock::time_point deadline = VClock::now() + outstanding.mRequest.mP2Star;
        const bool bSooner = outstanding.mbSent && deadline < awaited.mDeadline;
        awaited.mbPending = true;
        awaited.mDeadline = deadline;
        if (bSooner)
            outstanding.mChanged.notify_one();
        return true;
    }
    if (const VCodeHandling* pRepeat = RepeatHandling(outstanding, code))
    {
        awaited.mbPending = false;
        awaited.mRepeatAt = VClock::now() + pRepeat->mRequestTime;
        awaited.mDeadline = *awaited.mRepeatAt + outstanding.mRequest.mP2;
        outstanding.mChanged.notify_one();
        return true;
    }
    awaited.mbDone = true;
    awaited.mbHeard = true;
    // An ECU that sends the positive response it was asked to suppress has no more to say.
    awaited.mbAnswered = !outstanding.mbSuppressed || Uds::IsNegativeResponse(bytes);
    awaited.mResponse = bytes;
    outstanding.mChanged.notify_one();
    return true;
}

void VRequestEngine::Deliver(std::uint16_t sourceAddress, const std::vector<unsigned char>& bytes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (bytes.empty())
        return;
    const auto found = mByAddress.find(sourceAddress);
    if (found != mByAddress.end())
    {
        VOutstanding& outstanding = *found->second.first;
        if (Offer(outstanding, outstanding.mAwaited[found->second.second], bytes))
            return;
    }
    if (mLateResponses.Take(sourceAddress, bytes, VClock::now()))
        mLateResponseEnded.notify_all();
}

void VRequestEngine::End(ERequestFailure failure, const std::string& reason)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mbEnded)
        return;
    mbEnded = true;
    mEndFailure = failure;
    mEndReason = reason;
    WakeEveryone();
}

void VRequestEngine::Abort(ERequestFailure failure, const std::string& reason)
{
    std::lock_guard<std::mutex> lock(mMutex);
    ++mAborts;
    mAbortFailure = failure;
    mAbortReason = reason;
    WakeEveryone();
}

void VRequestEngine::WakeEveryone()
{
    for (const auto& waiting : mByAddress)
        waiting.second.first->mChanged.notify_all();
    mLateResponseEnded.notify_all();
}

void VRequestEngine::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this] { return mCallers == 0; });
}

void VRequestEngine::ThrowIfEnded(const VOutstanding& outstanding) const
{
    if (mbEnded)
        Fail(mEndFailure, mEndReason);
    if (outstanding.mAborts != mAborts)
        Fail(mAbortFailure, mAbortReason);
}
