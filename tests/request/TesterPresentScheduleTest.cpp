// When tester presents are due and whom they await, on a clock the test sets.
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Request/VTesterPresentSchedule.h"
#include "TesterPresentMessages.h"

using namespace std::chrono_literals;
using testing::IsEmpty;

namespace
{

using namespace TesterPresentMessages;
using VBytes = std::vector<unsigned char>;

// What happens to the engine ECU's link at a time after the start: a host request begins or
// ends, or the schedule is asked what is due (and how many messages it hands out).
enum class EEvent
{
    eRequestBegins,
    eRequestEnds,
    eTakeDue
};

struct VStep
{
    std::chrono::milliseconds mAt;
    EEvent mEvent;
    std::size_t mDue = 0;
};

struct VTimingCase
{
    const char* mName;
    bool mbOnIdle;
    std::vector<VStep> mSteps;
};

// Test names and messages show the case's name, not its bytes.
void PrintTo(const VTimingCase& testCase, std::ostream* pStream)
{
    *pStream << testCase.mName;
}

class TesterPresentTimingTest : public testing::TestWithParam<VTimingCase>
{
};

TEST_P(TesterPresentTimingTest, SendsWhenTheLinksParametersSay)
{
    VTesterPresentSchedule schedule;
    schedule.Add(Physical(kEngine, GetParam().mbOnIdle));
    schedule.Begin(kStart);
    for (const VStep& step : GetParam().mSteps)
    {
        const VClock::time_point at = kStart + step.mAt;
        if (step.mEvent == EEvent::eRequestBegins)
            schedule.BeginRequest({kEngine.mAddress});
        else if (step.mEvent == EEvent::eRequestEnds)
            schedule.EndRequest(kEngine.mAddress, false, {kEngine.mAddress}, at);
        else
        {
            const std::vector<VTesterPresentSend> due = schedule.TakeDue(at);
            EXPECT_EQ(step.mDue, due.size()) << "at " << step.mAt.count() << " ms";
            for (const VTesterPresentSend& send : due)
                schedule.Finish(send);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TesterPresentTimingTest,
                         testing::Values(VTimingCase{"FixedPeriodic",
                                                     false,
                                                     {{99ms, EEvent::eTakeDue, 0},
                                                      {100ms, EEvent::eTakeDue, 1},
                                                      {150ms, EEvent::eTakeDue, 0},
                                                      {200ms, EEvent::eTakeDue, 1}}},
                                         // A stalled timer sends once, not the periods it missed.
                                         VTimingCase{"OnceAfterAStall",
                                                     false,
                                                     {{450ms, EEvent::eTakeDue, 1},
                                                      {499ms, EEvent::eTakeDue, 0},
                                                      {550ms, EEvent::eTakeDue, 1}}},
                                         VTimingCase{"FixedPeriodicIgnoresRequests",
                                                     false,
                                                     {{60ms, EEvent::eRequestBegins},
                                                      {80ms, EEvent::eRequestEnds},
                                                      {100ms, EEvent::eTakeDue, 1}}},
                                         VTimingCase{"OnIdleARequestStartsTheTimeAgain",
                                                     true,
                                                     {{60ms, EEvent::eRequestBegins},
                                                      {80ms, EEvent::eRequestEnds},
                                                      {100ms, EEvent::eTakeDue, 0},
                                                      {179ms, EEvent::eTakeDue, 0},
                                                      {180ms, EEvent::eTakeDue, 1},
                                                      {279ms, EEvent::eTakeDue, 0},
                                                      {280ms, EEvent::eTakeDue, 1}}},
                                         // The outstanding request keeps the session alive itself;
                                         // the period after it is sent.
                                         VTimingCase{"SkippedWhileARequestIsOutstanding",
                                                     false,
                                                     {{90ms, EEvent::eRequestBegins},
                                                      {100ms, EEvent::eTakeDue, 0},
                                                      {150ms, EEvent::eRequestEnds},
                                                      {200ms, EEvent::eTakeDue, 1}}}),
                         [](const testing::TestParamInfo<VTimingCase>& testCase)
                         { return std::string(testCase.param.mName); });

TEST(TesterPresentScheduleTest, TheNextDueIsTheEarliestMessage)
{
    VTesterPresentSchedule schedule;
    VTesterPresentMessage slow = Physical(kEngine, false);
    slow.mPeriod = 300ms;
    schedule.Add(slow);
    schedule.Add(Physical(kGearbox, false));
    schedule.Begin(kStart);
    EXPECT_EQ(kStart + 100ms, schedule.NextDue());
    ASSERT_EQ(1u, schedule.TakeDue(kStart + 100ms).size());
    EXPECT_EQ(kStart + 200ms, schedule.NextDue());
}

TEST(TesterPresentScheduleTest, EcusSharingAFunctionalAddressAndPeriodShareOneMessage)
{
    VTesterPresentSchedule schedule;
    VTesterPresentMessage engine = Functional({kEngine}, true);
    engine.mP2 = 80ms;
    schedule.Add(engine);
    schedule.Add(Functional({kGearbox}, true));
    VTesterPresentMessage otherPeriod = Functional({kBody}, true);
    otherPeriod.mPeriod = 200ms;
    schedule.Add(otherPeriod);
    schedule.Add(Physical(kBody, false));
    const std::vector<VTesterPresentMessage> messages = schedule.Messages();
    ASSERT_EQ(3u, messages.size());
    ASSERT_EQ(2u, messages[0].mEcus.size());
    EXPECT_EQ("Engine", messages[0].mEcus[0].mName);
    EXPECT_EQ("Gearbox", messages[0].mEcus[1].mName);
    EXPECT_EQ(80ms, messages[0].mP2);
    EXPECT_EQ(200ms, messages[1].mPeriod);
    EXPECT_FALSE(messages[2].mbFunctional);
}

TEST(TesterPresentScheduleTest, AFunctionalMessageAwaitsOnlyTheMembersWithoutARequest)
{
    VTesterPresentSchedule schedule;
    schedule.Add(Functional({kEngine}, true));
    schedule.Add(Functional({kGearbox}, true));
    schedule.Add(Functional({kBody}, true));
    schedule.Begin(kStart);
    schedule.BeginRequest({kGearbox.mAddress});
    const std::vector<VTesterPresentSend> due = schedule.TakeDue(kStart + 100ms);
    ASSERT_EQ(1u, due.size());
    ASSERT_EQ(2u, due[0].mAwaited.size());
    EXPECT_EQ(kEngine.mAddress, due[0].mAwaited[0].mAddress);
    EXPECT_EQ(kBody.mAddress, due[0].mAwaited[1].mAddress);
}

TEST(TesterPresentScheduleTest, AFunctionalMessageAwaitingNothingGoesOutWhileEveryMemberIsBusy)
{
    VTesterPresentSchedule schedule;
    schedule.Add(Functional({kEngine}, false));
    schedule.Add(Functional({kGearbox}, false));
    schedule.Begin(kStart);
    schedule.BeginRequest({kEngine.mAddress, kGearbox.mAddress});
    const std::vector<VTesterPresentSend> due = schedule.TakeDue(kStart + 100ms);
    ASSERT_EQ(1u, due.size());
    EXPECT_EQ((VBytes{0x3E, 0x80}), due[0].mMessage.mBytes);
    EXPECT_THAT(due[0].mAwaited, IsEmpty());
    EXPECT_FALSE(schedule.IsHeld({kEngine.mAddress, kGearbox.mAddress}));
}

TEST(TesterPresentScheduleTest, AnAwaitedResponseHoldsTheEcuUntilTheSendIsFinished)
{
    VTesterPresentSchedule schedule;
    schedule.Add(Physical(kEngine, false));
    schedule.Begin(kStart);
    const std::vector<VTesterPresentSend> due = schedule.TakeDue(kStart + 100ms);
    ASSERT_EQ(1u, due.size());
    EXPECT_TRUE(schedule.IsHeld({kGearbox.mAddress, kEngine.mAddress}));
    EXPECT_FALSE(schedule.IsHeld({kGearbox.mAddress}));
    schedule.Finish(due[0]);
    EXPECT_FALSE(schedule.IsHeld({kEngine.mAddress}));
}

// An on-idle functional message is reset by a functional request to its address; a physical
// request reaches one member only.
TEST(TesterPresentScheduleTest, OnlyAFunctionalRequestStartsAFunctionalMessagesIdleTime)
{
    VTesterPresentSchedule schedule;
    VTesterPresentMessage message = Functional({kEngine}, true);
    message.mbOnIdle = true;
    schedule.Add(message);
    schedule.Begin(kStart);
    schedule.BeginRequest({kEngine.mAddress});
    schedule.EndRequest(kEngine.mAddress, false, {kEngine.mAddress}, kStart + 50ms);
    EXPECT_EQ(kStart + 100ms, schedule.NextDue());
    schedule.BeginRequest({kEngine.mAddress});
    schedule.EndRequest(kFunctional, true, {kEngine.mAddress}, kStart + 60ms);
    EXPECT_EQ(kStart + 160ms, schedule.NextDue());
}

struct VResponseCase
{
    const char* mName;
    std::vector<VDiagResponse> mResponses;
    std::vector<std::string> mFaults;
};

// Test names and messages show the case's name, not its bytes.
void PrintTo(const VResponseCase& testCase, std::ostream* pStream)
{
    *pStream << testCase.mName;
}

class TesterPresentResponseTest : public testing::TestWithParam<VResponseCase>
{
};

TEST_P(TesterPresentResponseTest, AResponseMustStartAsExpected)
{
    VTesterPresentMessage message = Functional({kEngine}, true);
    message.mExpectedPositive = {0x7E, 0x00};
    message.mEcus.push_back(kGearbox);
    const VTesterPresentSend send{message, message.mEcus};
    std::vector<std::string> faults = TesterPresentFaults(send, GetParam().mResponses);
    EXPECT_EQ(GetParam().mFaults, faults);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TesterPresentResponseTest,
    testing::Values(
        VResponseCase{"Positive", {{"Engine", {0x7E, 0x00}}, {"Gearbox", {0x7E, 0x00}}}, {}},
        VResponseCase{
            "ExpectedNegative", {{"Engine", {0x7F, 0x3E, 0x22}}, {"Gearbox", {0x7E, 0x00}}}, {}},
        VResponseCase{"Unexpected",
                      {{"Engine", {0x7E, 0x00}}, {"Gearbox", {0x7E, 0x01}}},
                      {"tester present 3E 00 to functional address 0xE400: ECU Gearbox (0x0011) "
                       "answered 7E 01, which starts with neither 7E 00 nor 7F 3E"}},
        VResponseCase{"Missing",
                      {{"Gearbox", {0x7E, 0x00}}},
                      {"tester present 3E 00 to functional address 0xE400: no response from ECU "
                       "Engine (0x0010) within P2"}}),
    [](const testing::TestParamInfo<VResponseCase>& testCase)
    { return std::string(testCase.param.mName); });

} // namespace
