/*
 * Exercises a text class that keeps short contents in place and longer ones on the heap. A shared
 * table of lengths on both sides of that border feeds the construction test and the copy test, the
 * latter with every ordered pair. The other tests take up null and empty sources, a NUL inside the
 * text, comparison with other string types, and use where a std::string is expected.
 */
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Utility/VText.h"

namespace
{

// Around the 15 characters a text keeps in place, and far beyond.
const std::vector<std::string> kLengths = {"",
                                           "k",
                                           std::string(14, 'a'),
                                           std::string(15, 'b'),
                                           std::string(16, 'c'),
                                           std::string(300, 'd')};

TEST(TextTest, HoldsEveryLengthWithItsEndingNul)
{
    for (const std::string& original : kLengths)
    {
        const VText text(original);

        EXPECT_EQ(text.size(), original.size());
        EXPECT_EQ(text.empty(), original.empty());
        EXPECT_EQ(text.str(), original);
        EXPECT_EQ(std::string(text.c_str()), original) << "no NUL after " << original.size();
        EXPECT_EQ(text.c_str()[text.size()], '\0');
    }
}

TEST(TextTest, TakesANullCStringAndAViewOfNothingAsTheEmptyText)
{
    const char* const pNone = nullptr;

    const VText text(pNone);
    const VText fromEmptyView{std::string_view()};

    EXPECT_TRUE(text.empty());
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_STREQ(fromEmptyView.c_str(), "");
}

TEST(TextTest, KeepsTheBytesAfterANulInside)
{
    // The explicit 8 counts three letters, the NUL and four letters; without it the literal would
    // be read as a C string and end after three.
    const std::string original("key\0role", 8);

    const VText text(original);

    EXPECT_EQ(text.size(), 8u);
    EXPECT_EQ(text.view(), original);
}

TEST(TextTest, CopiesAndAssignmentsAcrossLengthsLeaveEachTextItsOwn)
{
    for (const std::string& first : kLengths)
        for (const std::string& second : kLengths)
        {
            VText text(first);
            VText other(second);

            text = other;
            // Overwriting the source shows whether text has storage of its own: with a shared
            // buffer it would change too.
            other = VText("changed after the copy, long enough for the heap");
            EXPECT_EQ(text, second) << first.size() << " <- " << second.size();

            VText moved(std::move(text));
            EXPECT_EQ(moved, second);
            EXPECT_TRUE(text.empty()) << "a text moved from is left empty";

            text = std::move(moved);
            EXPECT_EQ(text, second);
            // Source and target are one object here, so an assignment that gave up its storage
            // before reading the source would lose the text.
            const VText& self = text;
            text = self;
            EXPECT_EQ(text, second) << "self-assignment of " << second.size();
        }
}

TEST(TextTest, ComparesWithEveryKindOfTextInEitherOrder)
{
    const VText text("IsoTp");
    const std::string same("IsoTp");
    const std::string_view other("IsoTpX");

    EXPECT_TRUE(text == "IsoTp");
    EXPECT_TRUE("IsoTp" == text);
    EXPECT_TRUE(text == same);
    EXPECT_TRUE(same == text);
    EXPECT_TRUE(text == VText(same));
    EXPECT_TRUE(text != other);
    EXPECT_TRUE(other != text);
    // A prefix is not equal: four characters against five.
    EXPECT_TRUE(text != "IsoT");
    EXPECT_TRUE(VText("Can") < text);
    EXPECT_FALSE(text < VText("Can"));
}

TEST(TextTest, ReadsAsAStdStringWhereOneIsExpected)
{
    const VText text("Engine");
    std::ostringstream printed;

    printed << text;
    const std::string copied = text;

    EXPECT_EQ(printed.str(), "Engine");
    EXPECT_EQ(copied, "Engine");
    EXPECT_EQ("ECU " + text, "ECU Engine");
    EXPECT_EQ(text + '/' + VText("Phys"), "Engine/Phys");
}

} // namespace
