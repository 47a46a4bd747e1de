/*
 * Takes the standard log sink through not initialised, writing and shut down, with a string stream
 * as destination whose text shows which records got through.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "LogSink/LogSinkControl.h"

namespace
{

// The standard sink is process-wide; each case leaves it shut down again.
class StandardLogSinkTest : public testing::Test
{
protected:
    // Runs before mDestination is destroyed, so the sink is shut down while its stream still
    // lives.
    void TearDown() override { ShutdownLogging(); }

    std::ostringstream mDestination;
};

TEST_F(StandardLogSinkTest, DropsRecordsUntilInitialisedAndThenWritesFileLineLevelAndText)
{
    ASSERT_FALSE(LoggingIsInitialized());
    Log("Early.cpp", 1, 0x80000000UL, VLevelError, "dropped\n");

    InitializeLogging(mDestination);
    Log("Director.cpp", 42, 0x80000000UL, VLevelInfo, "first\n");
    Log("Builder.cpp", 7, 0x80000000UL, VLevelError, "second\n");

    EXPECT_TRUE(LoggingIsInitialized());
    // The brackets hold the level, 2 for info and 0 for error; the 0x80000000 passed in is not
    // written.
    EXPECT_EQ(mDestination.str(), "Director.cpp(42) [2] first\nBuilder.cpp(7) [0] second\n");
}

TEST_F(StandardLogSinkTest, DropsRecordsAgainOnceShutDown)
{
    InitializeLogging(mDestination);
    ShutdownLogging();

    Log("Late.cpp", 3, 0x80000000UL, VLevelError, "dropped\n");

    EXPECT_FALSE(LoggingIsInitialized());
    EXPECT_EQ(mDestination.str(), "");
}

} // namespace
