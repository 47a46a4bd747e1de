#include <csignal>
#include <stdexcept>

#include <gtest/gtest.h>

#include "LockProbe.h"

#include "Platform/HarwickWindows.h"
#include "Utility/VGuard.h"

namespace
{

class CriticalSectionTest : public testing::Test
{
protected:
    CriticalSectionTest() { InitializeCriticalSection(&mLock); }
    ~CriticalSectionTest() override { DeleteCriticalSection(&mLock); }

    CRITICAL_SECTION mLock;
};

TEST_F(CriticalSectionTest, IsReenteredByItsOwnerAndHeldAgainstOthersUntilLeftAsOftenAsEntered)
{
    EnterCriticalSection(&mLock);
    ASSERT_TRUE(TryEnterCriticalSection(&mLock));
    EnterCriticalSection(&mLock);
    EXPECT_EQ(mLock.RecursionCount, 3);
    EXPECT_TRUE(pthread_equal(mLock.OwningThread, pthread_self()));

    LeaveCriticalSection(&mLock);
    LeaveCriticalSection(&mLock);
    EXPECT_FALSE(OtherThreadCanEnter(&mLock));

    LeaveCriticalSection(&mLock);
    EXPECT_EQ(mLock.RecursionCount, 0);
    EXPECT_TRUE(OtherThreadCanEnter(&mLock));
}

TEST_F(CriticalSectionTest, GuardHoldsTheLockForItsScopeAndLeavesItAlsoWhenAnExceptionPasses)
{
    {
        VGuard guard(&mLock);
        EXPECT_FALSE(OtherThreadCanEnter(&mLock));
    }
    EXPECT_TRUE(OtherThreadCanEnter(&mLock));

    try
    {
        VGuard guard(&mLock);
        throw std::runtime_error("leaving the scope");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_TRUE(OtherThreadCanEnter(&mLock));
    EXPECT_EQ(mLock.RecursionCount, 0);
}

// The standard report, as the C runtime's: message, file and line, then abort().
TEST(AssertionReportDeathTest, StandardReportPrintsTheAssertionAndAborts)
{
    EXPECT_EXIT(_wassert(L"(iopNetworkHandle != 0)", L"Director.cpp", 120),
                testing::KilledBySignal(SIGABRT),
                "^Assertion failed: \\(iopNetworkHandle != 0\\), file Director.cpp, line 120\n$");
}

} // namespace
