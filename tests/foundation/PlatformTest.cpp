#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

#include "LockProbe.h"
#include "PlatformProbe.h"

#include "Platform/AssertionReport.h"
#include "Platform/HarwickWindows.h"
#include "Platform/HexText.h"
#include "Platform/SystemText.h"
#include "Platform/Utf8Text.h"
#include "Platform/WideText.h"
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
    EXPECT_TRUE(IsOwnedByThisThread(mLock));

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

struct VWideTextCase
{
    const char* mUtf8;
    std::wstring mWide;
};

// Windows holds a character beyond the first plane as two UTF-16 units, other platforms as one.
const VWideTextCase kWideTextCases[] = {
    {"", L""},
    {"Director.cpp", L"Director.cpp"},
    {"Steuerger\xC3\xA4te/\xE6\xA8\xA1\xE5\x9D\x97", L"Steuerger\u00E4te/\u6A21\u5757"},
    {"\xF0\x9F\x9A\x97", L"\U0001F697"},
};

TEST(WideTextTest, WidensUtf8ToThePlatformsWideTextAndNarrowsItBackUnchanged)
{
    for (const VWideTextCase& textCase : kWideTextCases)
    {
        SCOPED_TRACE(textCase.mUtf8);
        EXPECT_EQ(WidenUtf8(textCase.mUtf8), textCase.mWide);
        EXPECT_EQ(NarrowToUtf8(textCase.mWide), textCase.mUtf8);
    }
}

TEST(WideTextTest, TurnsWhatIsNoValidTextIntoReplacementCharacters)
{
    EXPECT_EQ(WidenUtf8("a\xFF!"), L"a\uFFFD!");
    EXPECT_EQ(WidenUtf8("\xC3"), L"\uFFFD");
    EXPECT_EQ(WidenUtf8("\xC0\xAF"), L"\uFFFD\uFFFD");
    EXPECT_EQ(NarrowToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

struct VUtf8Case
{
    const char* mText;
    std::size_t mBytes;
    char32_t mValue;     // of the character at the start, 0 when ill-formed
    std::size_t mLength; // its bytes; 0: ill-formed
    std::size_t mFirstInvalid;
};

// Overlong forms, surrogates, code points beyond U+10FFFF, stray continuation bytes and cut
// sequences are ill-formed; the check of one character reads no further than its own sequence.
const VUtf8Case kUtf8Cases[] = {
    {"A\xFF", 2, 'A', 1, 1},
    {"\xC3\xA4x", 3, 0xE4, 2, 3},
    {"\xE6\xA8\xA1", 3, 0x6A21, 3, 3},
    {"\xF0\x9F\x9A\x97\xFF", 5, 0x1F697, 4, 4},
    {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF, 4, 4},
    {"\xC0\xAF", 2, 0, 0, 0},
    {"\xE0\x80\xAF", 3, 0, 0, 0},
    {"\xED\xA0\x80", 3, 0, 0, 0},
    {"\xF4\x90\x80\x80", 4, 0, 0, 0},
    {"\xF5\x80\x80\x80", 4, 0, 0, 0},
    {"\x80", 1, 0, 0, 0},
    {"\xE6\xA8", 2, 0, 0, 0},
    {"\xE6\xA8x", 3, 0, 0, 0},
    {"\xC3\xA4\xE6\xA8", 4, 0xE4, 2, 2},
};

TEST(Utf8TextTest, DecodesWellFormedSequencesAndFindsTheFirstIllFormedOne)
{
    for (const VUtf8Case& textCase : kUtf8Cases)
    {
        const std::string_view text(textCase.mText, textCase.mBytes);
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        const VUtf8Char character = Utf8CharAt(text, 0);
        EXPECT_EQ(character.mLength, textCase.mLength);
        EXPECT_EQ(character.mLength == 0 ? 0 : character.mValue, textCase.mValue);
        EXPECT_EQ(FindInvalidUtf8(text), textCase.mFirstInvalid);
    }
}

TEST(Utf8TextTest, FindsTheInvalidByteFromTheIndexOnAndTheSizeInAValidText)
{
    const std::string_view text("ok\xFF\xC3\xA4\x80!", 7);
    EXPECT_EQ(FindInvalidUtf8(text, 0), 2u);
    EXPECT_EQ(FindInvalidUtf8(text, 3), 5u);
    EXPECT_EQ(FindInvalidUtf8(text, 6), 7u);
    EXPECT_EQ(FindInvalidUtf8(std::string_view()), 0u);
}

struct VHexCase
{
    unsigned long mValue;
    int mDigits;
    const char* mText;
};

// Addresses are padded to four digits, codes to two; a wider value is never cut to the width.
const VHexCase kHexCases[] = {
    {0x0, 0, "0x0"},
    {0x7F, 2, "0x7F"},
    {0x7, 2, "0x07"},
    {0xE00, 4, "0x0E00"},
    {0xabcd, 4, "0xABCD"},
    {0x12345, 4, "0x12345"},
    {0xFFFFFFFFul, 0, "0xFFFFFFFF"},
};

TEST(HexTextTest, WritesUpperCaseDigitsPaddedToTheWidthAndNeverCut)
{
    for (const VHexCase& hexCase : kHexCases)
        EXPECT_EQ(HexText(hexCase.mValue, hexCase.mDigits), hexCase.mText);
}

// The standard report is the C runtime's, or reads as it does: message, file and line, then
// abort(). Windows ends the line with a blank one.
TEST(AssertionReportDeathTest, StandardReportPrintsTheAssertionAndAborts)
{
    EXPECT_EXIT(ReportAssertion(L"(iopNetworkHandle != 0)", L"Director.cpp", 120), EndedByAbort,
                "^Assertion failed: \\(iopNetworkHandle != 0\\), file Director.cpp, line 120\\s*$");
}

// On Windows the parts of a path are cut from its wide form.
TEST(SystemTextTest, PathsTakeUtf8AndTheirPartsGiveItBack)
{
    const std::string path = "Pfad-\xC3\xA4/\xE8\xBB\x8A\xE4\xB8\xA1.json";
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(path)), path);
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(path).parent_path()), "Pfad-\xC3\xA4");
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(path).filename()), "\xE8\xBB\x8A\xE4\xB8\xA1.json");
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(path).extension()), ".json");
}

// The standard library's own conversion throws on Windows; a reader then says it cannot open it.
TEST(SystemTextTest, APathThatIsNoValidUtf8ThrowsNothingAndNamesNoFile)
{
    std::filesystem::path path;
    ASSERT_NO_THROW(path = PathFromUtf8("Fahrzeug-\xFF\xC3.json"));
    std::error_code error;
    EXPECT_FALSE(std::filesystem::exists(path, error));
}

} // namespace
