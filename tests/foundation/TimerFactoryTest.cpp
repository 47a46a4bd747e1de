/*
 * Checks who owns a timer: the factory that made it deletes it, either when it is given back or,
 * with a report in the log, when the factory itself ends. The fixture catches the log in a
 * recording sink, so that a test can compare all of it with what it expects. One test makes
 * allocations fail one after another to show that creation leaves nothing behind.
 */
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FailingAllocation.h"
#include "Mocks.h"
#include "TestSeams.h"
#include "Timer/VTimer.h"
#include "Timer/VTimerFactory.h"

using testing::ElementsAre;
using testing::IsEmpty;
using testing::NiceMock;

namespace
{

// Members are destroyed in reverse order, so the factory goes first, while the sink and the RTE
// mock still exist. Tests that look at its last reports end it earlier with reset.
class TimerFactoryTest : public testing::Test
{
protected:
    VRecordingLogSink mSink;
    VScopedLogSink mScopedSink{mSink};
    NiceMock<MockOstrelLibRTE> mRte;
    std::unique_ptr<VTimerFactory> mpFactory = std::make_unique<VTimerFactory>(mRte);
};

TEST_F(TimerFactoryTest, DestroysOnlyItsOwnTimersAndReportsAForeignOneLeavingItAlone)
{
    ITimer* pOwn = mpFactory->CreateTimer(50, "P2");
    VTimer foreign(100, "Foreign");
    ITimer* pForeign = &foreign;
    ITimer* pNone = nullptr;

    mpFactory->DestroyTimer(pOwn);
    mpFactory->DestroyTimer(pForeign);
    mpFactory->DestroyTimer(pNone);

    EXPECT_EQ(pOwn, nullptr);
    EXPECT_EQ(pForeign, &foreign);
    EXPECT_EQ(foreign.GetName(), std::string("Foreign"));
    EXPECT_THAT(mSink.Texts(),
                ElementsAre("Timer factory asked to destroy a timer it did not make: Foreign\n"));
}

// A timer handed to the wrong factory stays with its own, and is not counted against the other.
TEST_F(TimerFactoryTest, ATimerOfAnotherFactoryStaysWithItsOwnAndLeavesNothingHere)
{
    VTimerFactory other(mRte);
    ITimer* pTimer = other.CreateTimer(100, "Foreign");

    mpFactory->DestroyTimer(pTimer);
    // The factory ends while the timer still exists. Had it taken the timer over in the refused
    // call, the log would gain a second line here.
    mpFactory.reset();
    other.DestroyTimer(pTimer);

    EXPECT_EQ(pTimer, nullptr);
    EXPECT_THAT(mSink.Texts(),
                ElementsAre("Timer factory asked to destroy a timer it did not make: Foreign\n"));
}

TEST_F(TimerFactoryTest, ReportsAndDeletesAtItsEndEachTimerNeverDestroyed)
{
    ITimer* pGivenBack = mpFactory->CreateTimer(50, "P2");
    mpFactory->CreateTimer(5000, "S3");
    mpFactory->CreateTimer(20, "Cs");
    mpFactory->DestroyTimer(pGivenBack);
    ASSERT_THAT(mSink.Texts(), IsEmpty());

    mpFactory.reset();

    EXPECT_THAT(mSink.Texts(),
                ElementsAre("Timer never destroyed: S3\n", "Timer never destroyed: Cs\n"));
}

// Whichever allocation of CreateTimer fails, the timer is not lost: nothing made is left behind,
// and the factory knows of no timer it did not hand out.
TEST_F(TimerFactoryTest, ATimerThatCannotBeRecordedIsNotLeft)
{
    ITimer* pKept = mpFactory->CreateTimer(50, "Kept");
    // Each round allows one more allocation, so the failure moves through CreateTimer step by
    // step. The loop has no bound of its own: it ends with the first round in which nothing
    // failed.
    for (unsigned allowed = 0;; ++allowed)
    {
        SCOPED_TRACE(allowed);
        ITimer* pTimer = nullptr;
        long balance = 0;
        bool bFailed = false;
        {
            // The guard lives for this block alone, so its balance and its failed flag are copied
            // out for the checks that follow.
            VFailingAllocation failing(allowed);
            try
            {
                pTimer = mpFactory->CreateTimer(100, "A timer name too long to be kept in place");
            }
            catch (const std::bad_alloc&)
            {
            }
            balance = failing.Balance();
            bFailed = failing.HasFailed();
        }
        if (!bFailed)
        {
            ASSERT_NE(pTimer, nullptr);
            mpFactory->DestroyTimer(pTimer);
            break;
        }
        EXPECT_EQ(pTimer, nullptr);
        EXPECT_EQ(balance, 0);
    }
    // Kept was made before the failures; giving it back without a report shows that the factory
    // still knew it.
    mpFactory->DestroyTimer(pKept);
    mpFactory.reset();

    EXPECT_THAT(mSink.Texts(), IsEmpty());
}

// Timers go back in any order, each found at once: a tear-down of many stays linear.
TEST_F(TimerFactoryTest, TimersGoBackInAnyOrderAndTheRestAreReportedInTheOrderMade)
{
    std::vector<ITimer*> timers;
    for (int index = 0; index < 6; ++index)
        timers.push_back(mpFactory->CreateTimer(10, ("T" + std::to_string(index)).c_str()));

    mpFactory->DestroyTimer(timers[4]);
    mpFactory->DestroyTimer(timers[0]);
    mpFactory->DestroyTimer(timers[2]);
    mpFactory.reset();

    EXPECT_EQ(timers[0], nullptr);
    EXPECT_EQ(timers[2], nullptr);
    EXPECT_EQ(timers[4], nullptr);
    EXPECT_THAT(mSink.Texts(),
                ElementsAre("Timer never destroyed: T1\n", "Timer never destroyed: T3\n",
                            "Timer never destroyed: T5\n"));
}

} // namespace
