#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Request/CodeHandling.h"
#include "Request/IRequestTransport.h"
#include "Request/VDiagRequest.h"
#include "Request/VLateResponses.h"
#include "Request/VRequestError.h"

/// One party that may answer a request, by the logical address its responses come from.
struct VResponder
{
    std::string mName;      ///< the name of the ECU, for the responses and the messages
    std::uint16_t mAddress; ///< the address its responses come from
};

/// One request as the engine sends it and waits for it, with the times and handlings of
/// its target.
struct VEngineRequest
{
    std::uint16_t mTargetAddress = 0; ///< the logical address it goes to
    /// One for an ECU; the members for a functional group.
    std::vector<VResponder> mResponders;
    /// A functional request ends with what came in time; a physical one fails without response.
    bool mbFunctional = false;
    std::vector<unsigned char> mBytes;          ///< the UDS request, service first
    std::chrono::microseconds mP2{50000};       ///< the wait for the final response, P2
    std::chrono::microseconds mP2Star{5000000}; ///< the wait after each response pending, P2*
    /// The caller's bound on the whole request, waits for an earlier request's late answer,
    /// responses pending and repeats included; 0 for none.
    std::chrono::microseconds mTimeout{0};
    /// What is done with 0x78, response pending.
    VCodeHandling mResponsePending{ECodeHandling::eUntilCompletion, {}, std::chrono::seconds(25)};
    /// Repeated for a physical request only: a functional one would ask every member again.
    VCodeHandling mBusyRepeat{ECodeHandling::eDisabled, std::chrono::milliseconds(200),
                              std::chrono::milliseconds(1300)};
    /// What is done with 0x23, as with 0x21 (busy).
    VCodeHandling mRoutineNotComplete{ECodeHandling::eDisabled, std::chrono::milliseconds(200),
                                      std::chrono::milliseconds(1300)};
    /// How often a message the transport could not deliver (unreachable) goes out again.
    unsigned mTransmitRepeats = 0;
};

/// Requests over one transport: each waits on its caller's thread for its responses, which the
/// transport's thread delivers. One request per responder address at a time; a second one to a
/// busy address is refused, not queued, so that a caller never waits for another's timeout. A
/// functional tester present that suppresses its response awaits nothing and claims no address.
/// An ECU that did not answer in time may still answer late: until its answer comes or P2* has
/// passed, a request of the same service to it waits first, so that it cannot take that answer.
class VRequestEngine
{
public:
    /// Sends through transport, which must outlive the engine.
    explicit VRequestEngine(IRequestTransport& transport);
    /// Ends what is outstanding and waits for the callers to leave.
    ~VRequestEngine();

    VRequestEngine(const VRequestEngine&) = delete;
    VRequestEngine& operator=(const VRequestEngine&) = delete;

    /// The final responses in responder order. A request that suppresses its positive response
    /// waits P2 for a negative one and has none when none came. Throws VRequestError.
    std::vector<VDiagResponse> Request(const VEngineRequest& request);

    /// A diagnostic message from the transport. What no outstanding request waits for from that
    /// address (another service, other echoed bytes, a late or unasked response) is dropped.
    void Deliver(std::uint16_t sourceAddress, const std::vector<unsigned char>& bytes);

    /// Ends every outstanding request with the failure and the reason, and refuses every later one
    /// the same way. Returns at once; the callers leave on their own threads.
    void End(ERequestFailure failure, const std::string& reason);
    /// Ends every request outstanding now with the failure and the reason; later ones go on. For a
    /// transport that lost what was on its way: a request already sent is not sent again.
    void Abort(ERequestFailure failure, const std::string& reason);
    /// Returns when no caller is inside Request any more.
    void WaitUntilIdle();

private:
    using VClock = std::chrono::steady_clock;

    struct VAwaited
    {
        VResponder mResponder;
        VClock::time_point mDeadline;
        bool mbPending = false; // a response pending came: the deadline is P2* now
        bool mbDone = false;
        bool mbHeard = false;    // a final response came
        bool mbAnswered = false; // ... and is handed out
        // Busy: when the request goes out again.
        std::optional<VClock::time_point> mRepeatAt;
        std::vector<unsigned char> mResponse;
    };

    struct VOutstanding
    {
        explicit VOutstanding(const VEngineRequest& request);

        // When the caller's bound or a completion timeout ends the wait for the responder, and
        // why, for the message.
        VClock::time_point Expiry(const VAwaited& awaited, std::string& reason) const;
        // An ECU that may still send the answer to this request after it ended.
        bool MayAnswerLate(const VAwaited& awaited) const;

        const VEngineRequest& mRequest;
        const bool mbSuppressed;
        const VClock::time_point mStarted;
        const VClock::time_point mLimit; // the caller's bound; the end of time without one
        bool mbSent = false;
        VClock::time_point mSent;
        // The engine's aborts when it began: one more ends it.
        unsigned long mAborts = 0;
        std::vector<VAwaited> mAwaited;
        // Its own, so that a response wakes the one caller it is for, not every one waiting.
        std::condition_variable mChanged;
    };

    class VCaller;
    class VRegistration;

    void ThrowIfEnded(const VOutstanding& outstanding) const;
    // Every caller looks at the end and the aborts again; with the lock held.
    void WakeEveryone();
    // Waits until no responder may still answer an earlier request of the same service late.
    void AwaitLateResponses(std::unique_lock<std::mutex>& lock, const VOutstanding& outstanding);
    // Sends with the lock released, again after a failure as often as the request allows; P2
    // runs from the moment the message was sent, unless a response pending that came meanwhile
    // has set its own deadline.
    void Send(std::unique_lock<std::mutex>& lock, VOutstanding& outstanding);
    std::vector<VDiagResponse> AwaitResponses(std::unique_lock<std::mutex>& lock,
                                              VOutstanding& outstanding);
    // The earliest time to look again at what is still awaited; marks what is over as done, or
    // throws for a physical request.
    bool ExpireOverdue(VOutstanding& outstanding, VClock::time_point& earliest);
    // Takes the response when it is the answer the responder's request waits for.
    bool Offer(VOutstanding& outstanding, VAwaited& awaited,
               const std::vector<unsigned char>& bytes);
    // The handling of a busy code, when the request may go out again after it.
    const VCodeHandling* RepeatHandling(const VOutstanding& outstanding, unsigned char code) const;

    IRequestTransport& mTransport;
    std::mutex mMutex;
    std::condition_variable mIdle;
    std::map<std::uint16_t, std::pair<VOutstanding*, std::size_t>> mByAddress;
    VLateResponses mLateResponses;
    std::condition_variable mLateResponseEnded;
    bool mbEnded = false;
    ERequestFailure mEndFailure = ERequestFailure::eEnded;
    std::string mEndReason;
    unsigned long mAborts = 0;
    ERequestFailure mAbortFailure = ERequestFailure::eUnreachable;
    std::string mAbortReason;
    unsigned mCallers = 0;
};
