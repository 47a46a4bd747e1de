#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Mocks.h"
#include "TestSeams.h"
#include "Timer/VTimer.h"
#include "Timer/VTimerFactory.h"

using testing::ElementsAre;
using testing::IsEmpty;
using testing::NiceMock;

namespace
{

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

} // namespace
