/*
 * Checks which known names ClosestNames suggests for a mistyped one, in what order and how many,
 * and how DidYouMean words such a list. The parameterised cases share one list of ECU names; the
 * other tests bring short lists that sit right at a limit.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ClosestNames.h"

namespace
{

using testing::ElementsAre;

const std::vector<std::string> kEcus = {"EngineControl", "BrakeControl", "BodyControl",
                                        "Transmission", "AllEcus"};

struct VClosestCase
{
    const char* mpGiven;
    std::vector<std::string> mClosest;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside the struct; failures
// then show the given name.
void PrintTo(const VClosestCase& closestCase, std::ostream* pStream)
{
    *pStream << '"' << closestCase.mpGiven << '"';
}

class ClosestNamesTest : public testing::TestWithParam<VClosestCase>
{
};

TEST_P(ClosestNamesTest, NamesTheNearestFirstAndNothingFarOff)
{
    EXPECT_EQ(ClosestNames(GetParam().mpGiven, kEcus), GetParam().mClosest);
}

// BoakControl is two edits from BrakeControl (o to r, e added) and from BodyControl (a to d, k to
// y), so the list's order decides.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, ClosestNamesTest,
    testing::Values(VClosestCase{"EngineControll", {"EngineControl"}},            // a letter added
                    VClosestCase{"EngneControl", {"EngineControl"}},              // one dropped
                    VClosestCase{"EngineCintrol", {"EngineControl"}},             // one changed
                    VClosestCase{"EngineCnotrol", {"EngineControl"}},             // two swapped
                    VClosestCase{"enginecontrol", {"EngineControl"}},             // case only
                    VClosestCase{"BoakControl", {"BrakeControl", "BodyControl"}}, // a tie: in order
                    VClosestCase{"Gearbox", {}}, VClosestCase{"", {}}));

// Two edits for a name of up to eight letters, a third of its letters for a longer one.
TEST(ClosestNamesTest, TakesNoNameBeyondTheEditsANameOfThatLengthAllows)
{
    // Five letters allow two edits: xycde needs two, xyzde three. Twelve letters allow four: the
    // last name needs five.
    EXPECT_THAT(ClosestNames("abcde", {"xyzde", "xycde"}), ElementsAre("xycde"));
    EXPECT_THAT(ClosestNames("abcde", {"xyzde"}), testing::IsEmpty());
    EXPECT_THAT(ClosestNames("abcdefghijkl", {"xyzwefghijkl"}), ElementsAre("xyzwefghijkl"));
    EXPECT_THAT(ClosestNames("abcdefghijkl", {"xyzwvfghijkl"}), testing::IsEmpty());
}

TEST(ClosestNamesTest, ShowsAtMostThree)
{
    // All four are one edit away, so the first three in the list stay.
    EXPECT_THAT(ClosestNames("ab", {"ac", "ad", "ae", "af"}), ElementsAre("ac", "ad", "ae"));
}

TEST(DidYouMeanTest, JoinsTheNamesAsASentenceEnds)
{
    EXPECT_EQ(DidYouMean({}), "");
    EXPECT_EQ(DidYouMean({"up"}), "; did you mean up?");
    EXPECT_EQ(DidYouMean({"a", "b"}), "; did you mean a or b?");
    EXPECT_EQ(DidYouMean({"a", "b", "c"}), "; did you mean a, b or c?");
}

} // namespace
