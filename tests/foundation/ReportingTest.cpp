/*
 * Checks what the reporting macros do on a fatal error, a trace and an assertion: which records
 * reach the log sink, what the assertion report is told and what is thrown. Small functions hold
 * one macro call each, beside a constant that works out the line of that call. The fixture
 * installs strict mocks for sink and report, so a call that was not expected fails the case. Other
 * cases catch the records in a recording sink or look at the exception alone.
 */
#include <climits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HarwickManager/Reporting.h"
#include "Mocks.h"
#include "TestSeams.h"

using testing::InSequence;
using testing::Return;
using testing::StrEq;
using testing::StrictMock;

namespace
{

const char* const kFatalMessage = "Network construction failed";

// The list size the library asserts on, past what a signed count can hold.
unsigned Size()
{
    return 0x80000000U;
}

// The fatal error a record must name by this file and line.
const unsigned long kFatalErrorLine = __LINE__ + 3;
void RaiseFatalError()
{
    HARWICK_FATAL(kFatalMessage);
}

std::string FatalMessageThrown()
{
    try
    {
        RaiseFatalError();
    }
    catch (const VFatalException& exception)
    {
        // Copied into the returned string before the handler ends and the exception is destroyed.
        return exception.GetMessage().c_str();
    }
    return "nothing thrown";
}

// Each failed assertion returns once its report has returned.
const unsigned long kNullHandleLine = __LINE__ + 4;
void AssertNullHandle()
{
    const void* iopNetworkHandle = nullptr;
    HARWICK_ASSERT(iopNetworkHandle != NULL);
}

// Counted from this line down to the macro call. Adding or removing a line between the two, here
// or at the other constants of this kind, means changing the number with it.
const unsigned long kSizeLimitLine = __LINE__ + 3;
void AssertSizeLimit()
{
    HARWICK_ASSERT(Size() <= INT_MAX);
}

const unsigned long kFalseLine = __LINE__ + 3;
void AssertFalse()
{
    HARWICK_ASSERT(false);
}

struct VAssertionSite
{
    void (*mRun)();
    const char* mSourceText;
    const wchar_t* mExpandedText;
    unsigned long mLine;
};

// The trace shows the condition as written, the report shows it with its macros expanded, so
// INT_MAX reads 2147483647 there. Size() returns 2147483648, one more, and the unsigned comparison
// makes that condition false.
const VAssertionSite kAssertionSites[] = {
    {AssertNullHandle, "iopNetworkHandle != NULL", L"(iopNetworkHandle != 0)", kNullHandleLine},
    {AssertSizeLimit, "Size() <= INT_MAX", L"(Size() <= 2147483647)", kSizeLimitLine},
    {AssertFalse, "false", L"(false)", kFalseLine},
};

class ReportingTest : public testing::Test
{
protected:
    // The mocks come before the scoped objects that refer to them, so they are destroyed after
    // them.
    StrictMock<MockLogSink> mSink;
    StrictMock<MockAssertionReport> mReport;
    VScopedLogSink mScopedSink{mSink};
    VScopedAssertionReport mScopedReport{mReport};
};

TEST_F(ReportingTest, FatalErrorWithoutInitialisedSinkThrowsTheSameAndWritesNothing)
{
    // The strict sink has no Write expected, so a record attempted in this state would fail the
    // case.
    EXPECT_CALL(mSink, IsInitialized()).WillOnce(Return(false));

    EXPECT_EQ(FatalMessageThrown(), kFatalMessage);
}

TEST_F(ReportingTest, FatalErrorWritesOneErrorRecordBeforeItThrows)
{
    InSequence sequence;
    // The record carries a prefix and a newline, whereas the exception checked below carries the
    // bare message.
    EXPECT_CALL(mSink, IsInitialized()).WillOnce(Return(true));
    EXPECT_CALL(mSink, Write(StrEq(__FILE__), kFatalErrorLine, 0x80000000UL, VLevelError,
                             StrEq("Ex thrown: Network construction failed\n")));

    EXPECT_EQ(FatalMessageThrown(), kFatalMessage);
}

TEST(ReportingTraceTest, EveryRecordIsTheMessageWithOneNewlineAppended)
{
    VRecordingLogSink sink;
    VScopedLogSink scopedSink(sink);

    HARWICK_TRACE(VLevelInfo, "count " << 3 << ", name " << VYAString("A").c_str());
    HARWICK_TRACE(VLevelInfo, "");
    HARWICK_TRACE(VLevelInfo, "already ends in a newline\n");

    // The newline is added without a look at how the text ends: an empty message becomes one
    // newline, and a message that has its own ends in two.
    EXPECT_THAT(sink.Texts(),
                testing::ElementsAre("count 3, name A\n", "\n", "already ends in a newline\n\n"));
    EXPECT_EQ(sink.Records().front().mLevel, VLevelInfo);
}

TEST_F(ReportingTest, FailedAssertionTracesTheSourceTextThenReportsTheExpandedCondition)
{
    for (const VAssertionSite& site : kAssertionSites)
    {
        SCOPED_TRACE(site.mSourceText);
        {
            InSequence sequence;
            EXPECT_CALL(mSink, IsInitialized()).WillOnce(Return(true));
            EXPECT_CALL(mSink, Write(StrEq(__FILE__), site.mLine, 0x80000000UL, VLevelError,
                                     StrEq(std::string(site.mSourceText) + "\n")));
            // The empty wide literal joins with __FILE__ into one wide string, the form in which
            // the report takes the file name.
            EXPECT_CALL(mReport, Report(StrEq(site.mExpandedText), StrEq(L"" __FILE__),
                                        static_cast<unsigned>(site.mLine)));
        }

        site.mRun();
        // Settles the expectations site by site, so that a missing call is reported under its own
        // trace and the next site starts with none.
        testing::Mock::VerifyAndClearExpectations(&mSink);
        testing::Mock::VerifyAndClearExpectations(&mReport);
    }
}

TEST_F(ReportingTest, TrueAssertionReportsNothing)
{
    const void* iopNetworkHandle = this;

    // Both conditions hold, the second as 2147483648 > 2147483647. No call is expected on either
    // mock, so even asking whether the sink is initialised would fail.
    HARWICK_ASSERT(iopNetworkHandle != NULL);
    HARWICK_ASSERT(Size() > INT_MAX);
}

// A host that knows only the standard exceptions still gets the message.
TEST(ReportingExceptionTest, AFatalErrorIsAStandardExceptionWhoseWhatIsItsMessage)
{
    try
    {
        RaiseFatalError();
        FAIL() << "nothing thrown";
    }
    catch (const std::exception& exception)
    {
        EXPECT_STREQ(exception.what(), kFatalMessage);
        // Casting to a reference throws std::bad_cast when the type does not fit, so this also
        // checks that the error is a VException.
        EXPECT_STREQ(exception.what(),
                     dynamic_cast<const VException&>(exception).GetMessage().c_str());
    }
}

// The GNU run time names the uncaught exception's type and its what().
#if defined(__GLIBCXX__) && !defined(_WIN32)
TEST(ReportingExceptionDeathTest, AnUncaughtFatalErrorSaysItsMessage)
{
    // Out of a noexcept function, so that the test framework cannot catch it first.
    const auto escape = []() noexcept { RaiseFatalError(); };
    // The pattern accepts one or more spaces after the colon, so it does not hang on how the run
    // time spaces its output.
    EXPECT_DEATH(escape(), "what\\(\\): +Network construction failed");
}
#endif

} // namespace
