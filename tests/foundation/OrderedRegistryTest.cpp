#include <new>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FailingAllocation.h"
#include "Ordered/VOrderedRegistry.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{

using VRegistry = VOrderedRegistry<int, std::string>;

std::vector<std::string> ValuesOf(const VRegistry& registry)
{
    return std::vector<std::string>(registry.begin(), registry.end());
}

TEST(OrderedRegistryTest, KeepsTheOrderAddedAndFindsAndErasesByKey)
{
    VRegistry registry;
    registry.Add(3, "three");
    registry.Add(1, "one");
    registry.Add(2, "two");

    EXPECT_TRUE(registry.Erase(1));
    EXPECT_FALSE(registry.Erase(1));

    EXPECT_THAT(ValuesOf(registry), ElementsAre("three", "two"));
    EXPECT_EQ(registry.Size(), 2u);
    ASSERT_NE(registry.Find(2), nullptr);
    EXPECT_EQ(*registry.Find(2), "two");
    EXPECT_EQ(registry.Find(1), nullptr);
}

// A second value under a present key would be iterated but never found nor erased.
TEST(OrderedRegistryTest, RefusesAKeyAlreadyPresentAndKeepsTheFirstValueAlone)
{
    VRegistry registry;
    EXPECT_TRUE(registry.Add(1, "first"));

    EXPECT_FALSE(registry.Add(1, "second"));

    EXPECT_THAT(ValuesOf(registry), ElementsAre("first"));
    ASSERT_NE(registry.Find(1), nullptr);
    EXPECT_EQ(*registry.Find(1), "first");
    EXPECT_TRUE(registry.Erase(1));
    EXPECT_THAT(ValuesOf(registry), IsEmpty());
    EXPECT_EQ(registry.Size(), 0u);
}

// Whichever allocation of Add fails, the key is not left behind without its value, nor the value
// without its key.
TEST(OrderedRegistryTest, AnAddThatFailsToAllocateLeavesNothingBehind)
{
    const std::string value(64, 'v'); // long enough to be allocated when copied
    for (unsigned allowed = 0;; ++allowed)
    {
        SCOPED_TRACE(allowed);
        VRegistry registry;
        registry.Add(1, "kept");
        long balance = 0;
        bool bFailed = false;
        {
            VFailingAllocation failing(allowed);
            try
            {
                registry.Add(2, value);
            }
            catch (const std::bad_alloc&)
            {
            }
            balance = failing.Balance();
            bFailed = failing.HasFailed();
        }
        if (!bFailed)
        {
            EXPECT_THAT(ValuesOf(registry), ElementsAre("kept", value));
            break;
        }
        EXPECT_EQ(balance, 0);
        EXPECT_THAT(ValuesOf(registry), ElementsAre("kept"));
        EXPECT_EQ(registry.Find(2), nullptr);
        EXPECT_TRUE(registry.Add(2, "later"));
    }
}

} // namespace
