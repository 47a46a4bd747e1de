// What the tester present timer sends, in which order, and the faults it reports, driven on a clock
// the test sets, through a transport that expects each call.
#include <atomic>
#include <chrono>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Request/VRequestError.h"
#include "Request/VTesterPresentTimer.h"
#include "TesterPresentMessages.h"

using namespace std::chrono_literals;
using testing::_;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::InSequence;
using testing::IsEmpty;
using testing::Return;
using testing::StrictMock;
using testing::Throw;

namespace
{

using namespace TesterPresentMessages;
using VBytes = std::vector<unsigned char>;

const VBytes kTesterPresent = {0x3E, 0x00};

class VMockSender : public ITesterPresentSender
{
public:
    MOCK_METHOD(void, SendUnanswered, (std::uint16_t, const std::vector<unsigned char>&),
                (override));
    MOCK_METHOD(std::vector<VDiagResponse>, Request, (const VEngineRequest&), (override));
};

auto RequestTo(std::uint16_t target)
{
    return Field(&VEngineRequest::mTargetAddress, target);
}

class TesterPresentTimerTest : public testing::Test
{
protected:
    void Load(const std::vector<VTesterPresentMessage>& messages)
    {
        VTesterPresentSchedule schedule;
        for (const VTesterPresentMessage& message : messages)
            schedule.Add(message);
        mTimer.Load(schedule, kStart);
    }

    StrictMock<VMockSender> mSender;
    std::vector<std::string> mFaults;
    VTesterPresentTimer mTimer{mSender,
                               [this](const std::string& fault) { mFaults.push_back(fault); }};
};

TEST_F(TesterPresentTimerTest, SendsEachDueMessageInOrderAndNothingBeforeItIsDue)
{
    Load({Physical(kEngine), Functional({kEngine, kGearbox}, false), Physical(kGearbox)});
    mTimer.RunDue(kStart + 99ms);
    {
        InSequence order;
        EXPECT_CALL(mSender, Request(RequestTo(kEngine.mAddress)))
            .WillOnce(Return(std::vector<VDiagResponse>{{"Engine", {0x7E, 0x00}}}));
        EXPECT_CALL(mSender, SendUnanswered(kFunctional, kSuppressed));
        EXPECT_CALL(mSender, Request(RequestTo(kGearbox.mAddress)))
            .WillOnce(Return(std::vector<VDiagResponse>{{"Gearbox", {0x7E, 0x00}}}));
    }
    mTimer.RunDue(kStart + 100ms);
    EXPECT_THAT(mFaults, IsEmpty());
}

// The engine request carries the message, the ECU's times and the ECUs awaited.
TEST_F(TesterPresentTimerTest, AnAwaitedTesterPresentIsTheEnginesRequest)
{
    VTesterPresentMessage message = Physical(kEngine);
    message.mP2 = 70ms;
    message.mP2Star = 900ms;
    Load({message});
    VEngineRequest sent;
    EXPECT_CALL(mSender, Request(_))
        .WillOnce(
            [&sent](const VEngineRequest& request)
            {
                sent = request;
                return std::vector<VDiagResponse>{{"Engine", {0x7E, 0x00}}};
            });
    mTimer.RunDue(kStart + 100ms);
    EXPECT_EQ(kTesterPresent, sent.mBytes);
    EXPECT_FALSE(sent.mbFunctional);
    EXPECT_EQ(70ms, sent.mP2);
    EXPECT_EQ(900ms, sent.mP2Star);
    ASSERT_EQ(1u, sent.mResponders.size());
    EXPECT_EQ(kEngine.mAddress, sent.mResponders[0].mAddress);
}

TEST_F(TesterPresentTimerTest, AnUnexpectedResponseIsAFault)
{
    Load({Physical(kEngine)});
    EXPECT_CALL(mSender, Request(_))
        .WillOnce(Return(std::vector<VDiagResponse>{{"Engine", {0x50, 0x03}}}));
    mTimer.RunDue(kStart + 100ms);
    EXPECT_THAT(mFaults, ElementsAre("tester present 3E 00 to ECU Engine (0x0010): ECU Engine "
                                     "(0x0010) answered 50 03, which starts with neither 7E nor "
                                     "7F 3E"));
}

struct VFailureCase
{
    const char* mName;
    ERequestFailure mFailure;
    bool mbFault;
};

// Test names and messages show the case's name, not its bytes.
void PrintTo(const VFailureCase& testCase, std::ostream* pStream)
{
    *pStream << testCase.mName;
}

class TesterPresentFailureTest : public TesterPresentTimerTest,
                                 public testing::WithParamInterface<VFailureCase>
{
};

// No response in time and a message that cannot go out are faults; the network's end and a host
// request that came first are not.
TEST_P(TesterPresentFailureTest, AFailedTesterPresentIsKeptAsAFaultUnlessTheNetworkEnded)
{
    Load({Physical(kEngine)});
    EXPECT_CALL(mSender, Request(_))
        .WillOnce(Throw(VRequestError(GetParam().mFailure, "what the engine said")));
    mTimer.RunDue(kStart + 100ms);
    if (GetParam().mbFault)
        EXPECT_THAT(
            mFaults,
            ElementsAre("tester present 3E 00 to ECU Engine (0x0010): what the engine said"));
    else
        EXPECT_THAT(mFaults, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TesterPresentFailureTest,
                         testing::Values(VFailureCase{"Timeout", ERequestFailure::eTimeout, true},
                                         VFailureCase{"Unreachable", ERequestFailure::eUnreachable,
                                                      true},
                                         VFailureCase{"Ended", ERequestFailure::eEnded, false},
                                         VFailureCase{"Busy", ERequestFailure::eBusy, false}),
                         [](const testing::TestParamInfo<VFailureCase>& testCase)
                         { return std::string(testCase.param.mName); });

TEST_F(TesterPresentTimerTest, AnyOtherFailureIsAFaultNotTheEndOfTheTimersThread)
{
    Load({Physical(kEngine)});
    EXPECT_CALL(mSender, Request(_)).WillOnce(Throw(std::runtime_error("out of sockets")));
    mTimer.RunDue(kStart + 100ms);
    EXPECT_THAT(mFaults,
                ElementsAre("tester present 3E 00 to ECU Engine (0x0010): out of sockets"));
}

// A lost connection is made again by the first message of a period only: the others due with it
// wait for the next period instead of trying again each.
TEST_F(TesterPresentTimerTest, AnUnreachableEntityIsTriedOncePerPeriod)
{
    Load({Functional({kEngine}, false), Physical(kGearbox)});
    const VRequestError lost(ERequestFailure::eUnreachable, "connecting again: refused");
    {
        InSequence order;
        EXPECT_CALL(mSender, SendUnanswered(kFunctional, kSuppressed)).WillOnce(Throw(lost));
        EXPECT_CALL(mSender, SendUnanswered(kFunctional, kSuppressed));
        EXPECT_CALL(mSender, Request(RequestTo(kGearbox.mAddress)))
            .WillOnce(Return(std::vector<VDiagResponse>{{"Gearbox", {0x7E, 0x00}}}));
    }
    mTimer.RunDue(kStart + 100ms);
    mTimer.RunDue(kStart + 200ms);
    EXPECT_THAT(mFaults, ElementsAre(HasSubstr("connecting again: refused")));
}

// Once the message has ended, the ECU is free for a host request again.
TEST_F(TesterPresentTimerTest, AHostRequestWaitsForTheTesterPresentAwaitingItsEcu)
{
    Load({Physical(kEngine)});
    VEngineRequest host;
    host.mTargetAddress = kEngine.mAddress;
    host.mResponders = {kEngine};
    std::atomic<bool> bHostRan{false};
    std::thread hostThread;
    EXPECT_CALL(mSender, Request(_))
        .WillOnce(
            [&](const VEngineRequest&)
            {
                hostThread = std::thread(
                    [&]
                    {
                        const VTesterPresentTimer::VRequestScope scope(mTimer, host);
                        bHostRan = true;
                    });
                // The host is still held: it cannot have run while the response is awaited.
                std::this_thread::sleep_for(20ms);
                EXPECT_FALSE(bHostRan);
                return std::vector<VDiagResponse>{{"Engine", {0x7E, 0x00}}};
            });
    mTimer.RunDue(kStart + 100ms);
    hostThread.join();
    EXPECT_TRUE(bHostRan);
}

} // namespace
