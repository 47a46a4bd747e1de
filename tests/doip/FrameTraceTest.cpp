#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogSink/LogSinkControl.h"
#include "VFrameTrace.h"

namespace
{

class VRecordingSink : public ILogSink
{
public:
    VRecordingSink() : mpPrevious(SetLogSink(this)) {}
    ~VRecordingSink() override { SetLogSink(mpPrevious); }

    bool IsInitialized() override { return true; }
    void Write(const char*, unsigned long, unsigned long, VLevel, const char* text) override
    {
        mTexts.emplace_back(text);
    }

    std::vector<std::string> mTexts;

private:
    ILogSink* mpPrevious;
};

const std::uint8_t kRequest[] = {0x0E, 0x80, 0x10, 0x01, 0x22, 0xF1, 0x90};

class FrameTraceTest : public testing::Test
{
protected:
    VRecordingSink mSink;
    VFrameTrace mTrace{"DoIP gateway Bus"};
};

TEST_F(FrameTraceTest, RecordsReachTheLogOnlyWhenFlushedAndThenInOrder)
{
    mTrace.Enable();
    mTrace.Record(true, 0x8001, kRequest, sizeof kRequest);
    mTrace.Record(false, 0x8002, kRequest + 2, 5);
    EXPECT_TRUE(mSink.mTexts.empty());

    mTrace.Flush();
    EXPECT_EQ(std::vector<std::string>(
                  {"DoIP gateway Bus: DoIP out 0x8001 diagnostic message: 0E 80 10 01 22 F1 90\n",
                   "DoIP gateway Bus: DoIP in 0x8002 diagnostic message positive acknowledgement: "
                   "10 01 22 F1 90\n"}),
              mSink.mTexts);
    mTrace.Flush();
    EXPECT_EQ(2u, mSink.mTexts.size());
}

TEST_F(FrameTraceTest, NothingIsRecordedUntilEnabled)
{
    mTrace.Record(true, 0x8001, kRequest, sizeof kRequest);
    mTrace.Flush();
    EXPECT_TRUE(mSink.mTexts.empty());
}

TEST_F(FrameTraceTest, ALongPayloadIsCutShortWithItsLength)
{
    const std::vector<std::uint8_t> payload(30, 0xAB);
    mTrace.Enable();
    mTrace.Record(false, 0x4242, payload.data(), payload.size());
    mTrace.Flush();
    std::string shown;
    for (int index = 0; index < 24; ++index)
        shown += " AB";
    ASSERT_EQ(1u, mSink.mTexts.size());
    EXPECT_EQ("DoIP gateway Bus: DoIP in 0x4242:" + shown + " ... (30 bytes)\n", mSink.mTexts[0]);
}

// A peer that floods a connection nobody flushes costs a bounded amount of memory.
TEST_F(FrameTraceTest, BeyondTheBoundRecordsAreCountedNotKept)
{
    mTrace.Enable();
    for (std::size_t index = 0; index < VFrameTrace::kMaxRecords + 3; ++index)
        mTrace.Record(false, 0x0007, nullptr, 0);
    mTrace.Flush();
    ASSERT_EQ(VFrameTrace::kMaxRecords + 1, mSink.mTexts.size());
    EXPECT_EQ("DoIP gateway Bus: DoIP in 0x0007 alive check request\n", mSink.mTexts[0]);
    EXPECT_EQ("DoIP gateway Bus: 3 more DoIP frames not traced\n", mSink.mTexts.back());
}

} // namespace
