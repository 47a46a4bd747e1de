#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/VSpinCondition.h"
#include "Request/IRequestTransport.h"
#include "Request/VDiagRequest.h"
#include "Request/VRequestError.h"

// One party that may answer a request, by the logical address its responses come from.
struct VResponder
{
    std::string mName;
    std::uint16_t mAddress;
};

struct VEngineRequest
{
    std::uint16_t mTargetAddress = 0;
    // One for an ECU; the members for a functional group.
    std::vector<VResponder> mResponders;
    // A functional request ends with what came in time; a physical one fails without response.
    bool mbFunctional = false;
    std::vector<unsigned char> mBytes;
    std::chrono::microseconds mP2{50000};
    std::chrono::microseconds mP2Star{5000000};
};

// Requests over one transport: each waits on its caller's thread for its responses, which the
// transport's thread delivers. One request per responder address at a time; a second one to a
// busy address is refused, not queued, so that a caller never waits for another's timeout.
class VRequestEngine
{
public:
    explicit VRequestEngine(IRequestTransport& transport);
    // Ends what is outstanding and waits for the callers to leave.
    ~VRequestEngine();

    VRequestEngine(const VRequestEngine&) = delete;
    VRequestEngine& operator=(const VRequestEngine&) = delete;

    // The final responses in responder order; none when the request suppresses its positive
    // response. Throws VRequestError.
    std::vector<VDiagResponse> Request(const VEngineRequest& request);

    // A diagnostic message from the transport. What no outstanding request waits for from that
    // address (another service, a late or unasked response) is dropped.
    void Deliver(std::uint16_t sourceAddress, const std::vector<unsigned char>& bytes);

    // Ends every outstanding request with the failure and the reason, and refuses every later one
    // the same way. Returns at once; the callers leave on their own threads.
    void End(ERequestFailure failure, const std::string& reason);
    // Returns when no caller is inside Request any more.
    void WaitUntilIdle();

private:
    using VClock = std::chrono::steady_clock;

    struct VAwaited
    {
        VResponder mResponder;
        VClock::time_point mDeadline;
        bool mbPending = false; // a response pending came: the deadline is P2* now
        bool mbDone = false;
        bool mbAnswered = false;
        std::vector<unsigned char> mResponse;
    };

    struct VOutstanding
    {
        unsigned char mService;
        std::chrono::microseconds mP2Star;
        std::vector<VAwaited> mAwaited;
        // Its own, so that a response wakes the one caller it is for, not every one waiting.
        Platform::VSpinCondition mChanged;
    };

    class VCaller;
    class VRegistration;

    void ThrowIfEnded() const;
    std::vector<VDiagResponse> AwaitResponses(std::unique_lock<std::mutex>& lock,
                                              VOutstanding& outstanding,
                                              const VEngineRequest& request);
    // The earliest deadline of what is still awaited; marks what is over as done, or throws for
    // a physical request.
    bool ExpireOverdue(VOutstanding& outstanding, const VEngineRequest& request,
                       VClock::time_point& earliest);

    IRequestTransport& mTransport;
    std::mutex mMutex;
    std::condition_variable mIdle;
    std::map<std::uint16_t, std::pair<VOutstanding*, std::size_t>> mByAddress;
    bool mbEnded = false;
    ERequestFailure mEndFailure = ERequestFailure::eEnded;
    std::string mEndReason;
    unsigned mCallers = 0;
};
