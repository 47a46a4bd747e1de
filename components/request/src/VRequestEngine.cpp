#include "Request/VRequestEngine.h"

#include <algorithm>

#include "Platform/HexText.h"
#include "Request/UdsMessages.h"

namespace
{

std::string Describe(const VResponder& responder)
{
    return "ECU " + responder.mName + " (" + HexText(responder.mAddress, 4) + ")";
}

std::string Milliseconds(std::chrono::microseconds time)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(time).count()) +
           " ms";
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
        if (--mEngine.mCallers == 0)
            mEngine.mIdle.notify_all();
    }
    VCaller(const VCaller&) = delete;
    VCaller& operator=(const VCaller&) = delete;

private:
    VRequestEngine& mEngine;
};

// Claims the responders' addresses for one request while it is outstanding. Made and ended under
// the engine's lock.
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
        for (const VAwaited& awaited : mOutstanding.mAwaited)
            mEngine.mByAddress.erase(awaited.mResponder.mAddress);
    }
    VRegistration(const VRegistration&) = delete;
    VRegistration& operator=(const VRegistration&) = delete;

private:
    VRequestEngine& mEngine;
    VOutstanding& mOutstanding;
};

VRequestEngine::VRequestEngine(IRequestTransport& transport) : mTransport(transport) {}

VRequestEngine::~VRequestEngine()
{
    End(ERequestFailure::eEnded, "the network is torn down");
    WaitUntilIdle();
}

std::vector<VDiagResponse> VRequestEngine::Request(const VEngineRequest& request)
{
    if (request.mBytes.empty())
        Fail(ERequestFailure::eBadRequest, "a request needs at least its service byte");
    VOutstanding outstanding{request.mBytes[0], request.mP2Star, {}, {}};
    for (const VResponder& responder : request.mResponders)
        outstanding.mAwaited.push_back(VAwaited{responder, {}, false, false, false, {}});

    std::unique_lock<std::mutex> lock(mMutex);
    ThrowIfEnded();
    VCaller caller(*this);
    VRegistration registration(*this, outstanding);
    lock.unlock();
    try
    {
        mTransport.Send(request.mTargetAddress, request.mBytes);
    }
    catch (...)
    {
        // A send cut short by the end fails as the end does, not with the transport's reason.
        lock.lock();
        ThrowIfEnded();
        throw;
    }
    lock.lock();
    if (Uds::SuppressesPositiveResponse(request.mBytes))
        return {};
    // P2 runs from the moment the message was sent; a response pending that came meanwhile has
    // set its own deadline.
    const VClock::time_point sent = VClock::now();
    for (VAwaited& awaited : outstanding.mAwaited)
        if (!awaited.mbPending)
            awaited.mDeadline = sent + request.mP2;
    return AwaitResponses(lock, outstanding, request);
}

std::vector<VDiagResponse> VRequestEngine::AwaitResponses(std::unique_lock<std::mutex>& lock,
                                                          VOutstanding& outstanding,
                                                          const VEngineRequest& request)
{
    for (;;)
    {
        ThrowIfEnded();
        VClock::time_point earliest;
        if (!ExpireOverdue(outstanding, request, earliest))
            break;
        outstanding.mChanged.WaitUntil(lock, earliest);
    }
    std::vector<VDiagResponse> responses;
    for (VAwaited& awaited : outstanding.mAwaited)
        if (awaited.mbAnswered)
            responses.push_back(VDiagResponse{awaited.mResponder.mName, awaited.mResponse});
    return responses;
}

bool VRequestEngine::ExpireOverdue(VOutstanding& outstanding, const VEngineRequest& request,
                                   VClock::time_point& earliest)
{
    const VClock::time_point now = VClock::now();
    bool bAwaiting = false;
    for (VAwaited& awaited : outstanding.mAwaited)
    {
        if (awaited.mbDone)
            continue;
        if (now >= awaited.mDeadline)
        {
            if (!request.mbFunctional)
                Fail(ERequestFailure::eTimeout,
                     "no response from " + Describe(awaited.mResponder) + " within " +
                         (awaited.mbPending
                              ? "P2* " + Milliseconds(request.mP2Star) + " after a response pending"
                              : "P2 " + Milliseconds(request.mP2)));
            awaited.mbDone = true;
            continue;
        }
        if (!bAwaiting || awaited.mDeadline < earliest)
            earliest = awaited.mDeadline;
        bAwaiting = true;
    }
    return bAwaiting;
}

void VRequestEngine::Deliver(std::uint16_t sourceAddress, const std::vector<unsigned char>& bytes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mByAddress.find(sourceAddress);
    if (found == mByAddress.end() || bytes.empty())
        return;
    VOutstanding& outstanding = *found->second.first;
    VAwaited& awaited = outstanding.mAwaited[found->second.second];
    if (awaited.mbDone)
        return;
    const bool bNegative = Uds::IsNegativeResponse(bytes) && bytes[1] == outstanding.mService;
    const bool bPositive =
        bytes[0] == static_cast<unsigned char>(outstanding.mService + Uds::kPositiveResponseOffset);
    if (!bNegative && !bPositive)
        return;
    if (bNegative && Uds::NegativeResponseCode(bytes) == Uds::kResponsePending)
    {
        awaited.mbPending = true;
        awaited.mDeadline = VClock::now() + outstanding.mP2Star;
    }
    else
    {
        awaited.mbDone = true;
        awaited.mbAnswered = true;
        awaited.mResponse = bytes;
    }
    outstanding.mChanged.NotifyOne();
}

void VRequestEngine::End(ERequestFailure failure, const std::string& reason)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mbEnded)
        return;
    mbEnded = true;
    mEndFailure = failure;
    mEndReason = reason;
    for (const auto& waiting : mByAddress)
        waiting.second.first->mChanged.NotifyAll();
}

void VRequestEngine::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this] { return mCallers == 0; });
}

void VRequestEngine::ThrowIfEnded() const
{
    if (mbEnded)
        Fail(mEndFailure, mEndReason);
}
