#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Request/VDiagRequest.h"
#include "Request/VRequestEngine.h"

/// One tester present message that keeps the sessions of its ECUs alive, as the ISO 22900-2
/// parameters of their logical links describe it (CP_TesterPresentMessage, _Time, _SendType,
/// _AddrMode, _ReqRsp, _ExpPosResp, _ExpNegResp).
struct VTesterPresentMessage
{
    /// The ECU's logical address, or the functional address of a functional message.
    std::uint16_t mTargetAddress = 0;
    /// Sent to a functional address, which every ECU of mEcus listens to.
    bool mbFunctional = false;
    /// The ECUs it keeps alive: one for a physical message.
    std::vector<VResponder> mEcus;
    /// The UDS bytes sent.
    std::vector<unsigned char> mBytes{0x3E, 0x00};
    /// The time between two messages, or the idle time before one.
    std::chrono::microseconds mPeriod{2000000};
    /// Sent only once the link was idle for mPeriod: a request to its ECUs starts the time again.
    bool mbOnIdle = false;
    /// The ECUs' responses are awaited and checked; else nothing is awaited.
    bool mbResponseExpected = true;
    /// The bytes an expected positive response starts with.
    std::vector<unsigned char> mExpectedPositive{0x7E};
    /// The bytes an expected negative response starts with.
    std::vector<unsigned char> mExpectedNegative{0x7F, 0x3E};
    /// The wait for an awaited response, P2.
    std::chrono::microseconds mP2{50000};
    /// The wait after a response pending, P2*.
    std::chrono::microseconds mP2Star{5000000};
};

/// A message due now, with the ECUs whose responses it awaits.
struct VTesterPresentSend
{
    VTesterPresentMessage mMessage; ///< what goes out
    /// The ECUs whose responses are awaited: none when no response is expected; for a functional
    /// message the members that have no request outstanding.
    std::vector<VResponder> mAwaited;
};

/// When the tester present messages of one connection are due, and which ECUs a host request and
/// a tester present hold. A tester present never takes an ECU from a request: while a request to
/// an ECU is outstanding its physical tester present is skipped (the request keeps the session
/// alive), and a functional one awaits only the members that are free. A host request waits while
/// a tester present awaits a response of its ECU. Times are given by the caller, so that the rules
/// need no clock. Not locked: its owner locks.
class VTesterPresentSchedule
{
public:
    /// The clock of its times.
    using VClock = std::chrono::steady_clock;

    /// Adds a message; a functional message that differs from an earlier one only in its ECUs
    /// joins it, so that one message per functional address and period goes out.
    void Add(const VTesterPresentMessage& message);
    /// No message to send: no ECU has tester present on.
    bool IsEmpty() const;
    /// The messages, joined as Add joins them.
    std::vector<VTesterPresentMessage> Messages() const;

    /// Every message is due one period after now.
    void Begin(VClock::time_point now);
    /// The earliest time a message is due; only when not empty.
    VClock::time_point NextDue() const;

    /// A tester present awaits a response of one of these ECUs.
    bool IsHeld(const std::vector<std::uint16_t>& ecus) const;
    /// A host request to these ECUs is outstanding from now on.
    void BeginRequest(const std::vector<std::uint16_t>& ecus);
    /// The host request to target (functional or not) of these ECUs ended now: the idle time of
    /// the messages of its ECUs, or of its functional address, starts again.
    void EndRequest(std::uint16_t target, bool bFunctional, const std::vector<std::uint16_t>& ecus,
                    VClock::time_point now);

    /// The messages due at now, each due again one period later (a fixed periodic one a period
    /// after it was due, never in a burst after a stall). The ECUs awaited are held until Finish.
    std::vector<VTesterPresentSend> TakeDue(VClock::time_point now);
    /// The send is over: its ECUs are free again.
    void Finish(const VTesterPresentSend& send);

private:
    struct VEntry
    {
        VTesterPresentMessage mMessage;
        VClock::time_point mDue;
    };

    bool IsTaken(std::uint16_t ecu) const;

    std::vector<VEntry> mEntries;
    // Host requests outstanding, and tester presents awaiting a response, by ECU address.
    std::map<std::uint16_t, unsigned> mRequested;
    std::map<std::uint16_t, unsigned> mHeld;
};

/// What is wrong with the responses to a tester present that awaited some: for each awaited ECU
/// that did not answer, or answered with bytes that start with neither the expected positive nor
/// the expected negative response, one text naming the message, the ECU and what came.
std::vector<std::string> TesterPresentFaults(const VTesterPresentSend& send,
                                             const std::vector<VDiagResponse>& responses);

/// "tester present 3E 00 to ECU EngineControl (0x1001)", "... to functional address 0xE400".
std::string DescribeTesterPresent(const VTesterPresentMessage& message);
