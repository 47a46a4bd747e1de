/*
 * Checks a registry that keeps values in the order they were added and finds them by key, mostly
 * by driving it side by side with a plain vector of numbers and values as the model. The fixture's
 * Add and Erase change both together, and Holds compares iteration, size and lookup with what the
 * model says. The typed tests run once with int keys and once with pointer keys. Where allocations
 * are refused or counted, the counts are read while the VFailingAllocation still lives. The last
 * two tests drive the slot table directly, without a registry.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FailingAllocation.h"
#include "Ordered/VOrderedRegistry.h"
#include "Ordered/VProbedSlots.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

namespace
{

// Distinct keys of each kind: pointers as a maker's are, aligned and close together, never
// dereferenced.
template <typename TKey> TKey KeyOf(int number);
template <> int KeyOf<int>(int number)
{
    return number;
}
template <> const void* KeyOf<const void*>(int number)
{
    // The 1 added keeps key 0 from being the null pointer: 0 becomes address 16, 3 becomes 64.
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(number + 1) * 16);
}

// What the registry should hold: numbers of the keys with their values, in the order added.
using VModel = std::vector<std::pair<int, std::string>>;

template <typename TKey> class OrderedRegistryTest : public testing::Test
{
protected:
    using VRegistry = VOrderedRegistry<TKey, std::string>;

    static TKey Key(int number) { return KeyOf<TKey>(number); }

    // Goes through begin() and end(), so it is the iteration order that gets compared. A template,
    // because registries with other place types are passed in too.
    template <typename TRegistry>
    static std::vector<std::string> ValuesOf(const TRegistry& registry)
    {
        return std::vector<std::string>(registry.begin(), registry.end());
    }

    // A refused Add is reported but does not stop the test, and the model takes the value
    // regardless, so a later Holds fails as well.
    static void Add(VRegistry& registry, VModel& model, int number, const std::string& value)
    {
        EXPECT_TRUE(registry.Add(Key(number), value)) << number;
        model.emplace_back(number, value);
    }

    // The number must be in the model: for one that is missing, find_if returns end(), which
    // vector::erase may not be given.
    static void Erase(VRegistry& registry, VModel& model, int number)
    {
        EXPECT_TRUE(registry.Erase(Key(number))) << number;
        model.erase(std::find_if(model.begin(), model.end(),
                                 [number](const auto& entry) { return entry.first == number; }));
    }

    // The values in order, and every key below the bound found with its value or not at all.
    template <typename TRegistry>
    static testing::AssertionResult Holds(TRegistry& registry, const VModel& model, int bound)
    {
        std::vector<std::string> values;
        for (const auto& entry : model)
            values.push_back(entry.second);
        if (ValuesOf(registry) != values || registry.Size() != values.size())
            return testing::AssertionFailure() << "values out of order or missing";
        // Numbers in the model at or above the bound are not looked up, so callers pass one beyond
        // the largest key added; the absent keys below it are then checked too.
        for (int number = 0; number < bound; ++number)
        {
            const auto modelled =
                std::find_if(model.begin(), model.end(),
                             [number](const auto& entry) { return entry.first == number; });
            const std::string* pFound = registry.Find(Key(number));
            // True means wrong: a key missing from the model must give null, a key in the model
            // must give a pointer to an equal value. The null test comes first, so that the
            // comparison does not dereference null.
            if (modelled == model.end() ? pFound != nullptr
                                        : pFound == nullptr || *pFound != modelled->second)
                return testing::AssertionFailure() << "key " << number << " found wrongly";
        }
        return testing::AssertionSuccess();
    }
};

class KeyNames
{
public:
    // The suites then run as OrderedRegistryTest/IntKey and OrderedRegistryTest/PointerKey instead
    // of under bare indices.
    template <typename TKey> static std::string GetName(int)
    {
        return std::is_same<TKey, int>::value ? "IntKey" : "PointerKey";
    }
};

using KeyTypes = testing::Types<int, const void*>;
TYPED_TEST_SUITE(OrderedRegistryTest, KeyTypes, KeyNames);

TYPED_TEST(OrderedRegistryTest, KeepsTheOrderAddedAndFindsAndErasesByKey)
{
    typename TestFixture::VRegistry registry;
    // The keys go in as 3, 1, 2, so an iteration sorted by key would give "two", "three" after the
    // erasure and fail.
    registry.Add(this->Key(3), "three");
    registry.Add(this->Key(1), "one");
    registry.Add(this->Key(2), "two");

    EXPECT_TRUE(registry.Erase(this->Key(1)));
    EXPECT_FALSE(registry.Erase(this->Key(1)));

    EXPECT_THAT(this->ValuesOf(registry), ElementsAre("three", "two"));
    EXPECT_EQ(registry.Size(), 2u);
    // ASSERT rather than EXPECT, since the next line dereferences the result.
    ASSERT_NE(registry.Find(this->Key(2)), nullptr);
    EXPECT_EQ(*registry.Find(this->Key(2)), "two");
    EXPECT_EQ(registry.Find(this->Key(1)), nullptr);
}

// A second value under a present key would be iterated but never found nor erased.
TYPED_TEST(OrderedRegistryTest, RefusesAKeyAlreadyPresentAndKeepsTheFirstValueAlone)
{
    typename TestFixture::VRegistry registry;
    EXPECT_TRUE(registry.Add(this->Key(1), "first"));

    EXPECT_FALSE(registry.Add(this->Key(1), "second"));

    EXPECT_THAT(this->ValuesOf(registry), ElementsAre("first"));
    ASSERT_NE(registry.Find(this->Key(1)), nullptr);
    EXPECT_EQ(*registry.Find(this->Key(1)), "first");
    // One erasure has to empty the registry; a second value kept under the key would still be
    // iterated here.
    EXPECT_TRUE(registry.Erase(this->Key(1)));
    EXPECT_THAT(this->ValuesOf(registry), IsEmpty());
    EXPECT_EQ(registry.Size(), 0u);
}

// Whichever allocation of Add fails, however many values are held before, the key is not left
// behind without its value, nor the value without its key.
TYPED_TEST(OrderedRegistryTest, AnAddThatFailsToAllocateLeavesNothingBehind)
{
    const std::string value(64, 'v'); // long enough to be allocated when copied
    // The fill level is varied so that the tested Add meets the registry at different stages of
    // its growth, where it may need different allocations.
    for (int held = 1; held <= 40; ++held)
    {
        // Refuses the first allocation of Add, then the second, and so on. The loop ends at the
        // first round in which Add needs no more than was allowed.
        for (unsigned allowed = 0;; ++allowed)
        {
            SCOPED_TRACE(testing::Message() << held << " held, " << allowed << " allowed");
            // Built anew in each round, so that the tested Add starts from the same contents
            // whatever the round before did.
            typename TestFixture::VRegistry registry;
            VModel model;
            for (int number = 0; number < held; ++number)
                this->Add(registry, model, number, "kept");
            // Declared outside the block because they are checked after the guard is gone: Holds
            // and the test macros allocate themselves, and would otherwise be refused or counted.
            long balance = 0;
            bool bFailed = false;
            {
                VFailingAllocation failing(allowed);
                try
                {
                    registry.Add(this->Key(held), value);
                }
                catch (const std::bad_alloc&)
                {
                }
                // Read right after Add, before anything else in the scope can allocate or free.
                balance = failing.Balance();
                bFailed = failing.HasFailed();
            }
            // Nothing was refused, so Add ran to its end and the new value must be there, last in
            // order. This fill level is then done.
            if (!bFailed)
            {
                model.emplace_back(held, value);
                EXPECT_TRUE(this->Holds(registry, model, held + 1));
                break;
            }
            EXPECT_EQ(balance, 0);
            EXPECT_TRUE(this->Holds(registry, model, held + 1));
            // The key must still be free after the failure; a key left behind without its value
            // would make this Add return false.
            EXPECT_TRUE(registry.Add(this->Key(held), "later"));
        }
    }
}

// Erasing at either end, in the middle, and enough in the middle for the rest to close up.
struct VErasure
{
    const char* mpName;
    // Takes how many values were added, numbered from 0, and returns the numbers to erase in the
    // order to erase them. The lambdas below capture nothing, so they convert to this plain
    // function pointer.
    std::vector<int> (*mpOrder)(int count);
};

// The end is exclusive in both directions: Every(4, -1, -2) gives 4, 2, 0, and Every(1, 0, 1)
// gives nothing. The step must not be 0, or the loop may not end.
std::vector<int> Every(int first, int last, int step)
{
    std::vector<int> numbers;
    for (int number = first; step > 0 ? number < last : number > last; number += step)
        numbers.push_back(number);
    return numbers;
}

// Each order has to work for a count as small as 1. There "all but the first and the last" erases
// nothing, which is also a valid case.
const VErasure kErasures[] = {
    {"in the order added", [](int count) { return Every(0, count, 1); }},
    {"in reverse", [](int count) { return Every(count - 1, -1, -1); }},
    {"every other one", [](int count) { return Every(0, count, 2); }},
    {"every other one, in reverse from the last",
     [](int count) { return Every(count - 1, -1, -2); }},
    {"all but the first and the last", [](int count) { return Every(1, count - 1, 1); }},
    {"the odd ones, then the even ones in reverse",
     [](int count)
     {
         // For a count of 9 this gives 1, 3, 5, 7 and then 8, 6, 4, 2, 0.
         std::vector<int> numbers = Every(1, count, 2);
         for (int number : Every(count - 1, -1, -1))
             if (number % 2 == 0)
                 numbers.push_back(number);
         return numbers;
     }},
    {"from the middle outwards",
     [](int count)
     {
         std::vector<int> numbers;
         for (int offset = 0; offset < count; ++offset)
         {
             // Even offsets step up from the middle and odd ones down: for a count of 9 the
             // numbers are 4, 3, 5, 2, 6, 1, 7, 0, 8.
             const int number = count / 2 + (offset % 2 == 0 ? offset / 2 : -(offset + 1) / 2);
             if (number >= 0 && number < count)
                 numbers.push_back(number);
         }
         return numbers;
     }},
};

// Then more are added, new keys and erased ones again, which go last.
TYPED_TEST(OrderedRegistryTest, KeepsTheOrderAndTheKeysWhereverValuesAreErased)
{
    for (const VErasure& erasure : kErasures)
    {
        for (int count : {1, 2, 3, 9, 100, 1000})
        {
            SCOPED_TRACE(testing::Message() << erasure.mpName << ", " << count << " added");
            typename TestFixture::VRegistry registry;
            VModel model;
            for (int number = 0; number < count; ++number)
                this->Add(registry, model, number, "first " + std::to_string(number));

            const std::vector<int> erased = erasure.mpOrder(count);
            for (int number : erased)
                this->Erase(registry, model, number);
            // The bound of twice the count also looks up keys that have not been added yet, which
            // must not be found.
            EXPECT_TRUE(this->Holds(registry, model, 2 * count));
            for (int number : erased)
                EXPECT_FALSE(registry.Erase(this->Key(number))) << number;

            // For a count of 9 these are the keys 9 to 13. For the counts used they stay below 2 *
            // count, so the Holds at the end looks up all of them.
            for (int number = count; number < count + count / 2 + 1; ++number)
                this->Add(registry, model, number, "new " + std::to_string(number));
            // The value differs from the first one, so finding the old value under a key added
            // again would show up.
            for (int number : erased)
                if (number % 3 == 0)
                    this->Add(registry, model, number, "again " + std::to_string(number));
            EXPECT_TRUE(this->Holds(registry, model, 2 * count));
        }
    }
}

TYPED_TEST(OrderedRegistryTest, AnyRunOfAddsAndErasesKeepsTheOrderAndTheKeys)
{
    // The fixed seed makes the run repeatable, so the step named in a failure is reached again
    // with the same contents.
    std::mt19937 random(2512);
    typename TestFixture::VRegistry registry;
    VModel model;
    const int bound = 200;
    for (int step = 0; step < 5000; ++step)
    {
        const int number = static_cast<int>(random() % bound);
        const bool bPresent =
            std::any_of(model.begin(), model.end(),
                        [number](const auto& entry) { return entry.first == number; });
        // A present key that is drawn gets erased and an absent one is added about half the time,
        // so the registry settles at around a third of the 200 keys. The other absent draws check
        // that erasing them is refused.
        if (!bPresent && random() % 2 == 0)
            this->Add(registry, model, number,
                      std::to_string(number) + " at " + std::to_string(step));
        else if (bPresent)
            this->Erase(registry, model, number);
        else
            EXPECT_FALSE(registry.Erase(this->Key(number)));
        const testing::AssertionResult holds = this->Holds(registry, model, bound);
        // Stops at the first bad step, since the steps after it would mostly report the same
        // damage again.
        if (!holds)
        {
            ADD_FAILURE() << holds.message() << " at step " << step;
            break;
        }
    }
}

// Values come and go behind one that lives throughout, after many more were held: what they leave
// behind is given back, so that the memory held stops growing.
TYPED_TEST(OrderedRegistryTest, ChurnBehindALongLivedFirstValueHoldsNoMoreMemoryOverTime)
{
    const int peak = 5000;
    const int window = 10;
    const int last = 30000;
    typename TestFixture::VRegistry registry;
    // Adds 5001 values, then erases all but number 0, so the counting below starts from a registry
    // that has been large and is nearly empty.
    for (int number = 0; number <= peak; ++number)
        registry.Add(this->Key(number), number == 0 ? "first" : "");
    for (int number = 1; number <= peak; ++number)
        registry.Erase(this->Key(number));
    long mostEarly = 0;
    long mostLate = 0;
    {
        // Allows so many allocations that none is refused here; the object serves only to count.
        // The balance starts at 0 now, so freeing storage from the peak lowers it.
        VFailingAllocation counting(1u << 30);
        for (int number = peak + 1; number <= last; ++number)
        {
            registry.Add(this->Key(number), "");
            // The first erasure comes at 5011 and takes 5001. From then on ten recent values are
            // left after each round, besides the first one.
            if (number > peak + window)
                registry.Erase(this->Key(number - window));
            // The first 1000 rounds set the mark, and the 24000 after them must not exceed it. A
            // leak of even one allocation now and then would.
            long& most = number <= peak + 1000 ? mostEarly : mostLate;
            most = std::max(most, counting.Balance());
        }
    }
    // Shows that allocations were counted at all; without it, the comparison below could hold as 0
    // against 0.
    EXPECT_GT(mostEarly, 0);
    EXPECT_LE(mostLate, mostEarly);
    EXPECT_EQ(registry.Size(), static_cast<std::size_t>(window) + 1);
    EXPECT_EQ(*registry.begin(), "first");
    // The last round adds 30000 and erases 29990, so 29991 is the oldest of the window still held.
    EXPECT_NE(registry.Find(this->Key(last - window + 1)), nullptr);
    EXPECT_EQ(registry.Find(this->Key(last - window)), nullptr);
}

// Notes its number when it goes.
class VNoted
{
public:
    VNoted(int number, std::vector<int>& gone) : mNumber(number), mGone(gone) {}
    ~VNoted() { mGone.push_back(mNumber); }

    VNoted(const VNoted&) = delete;
    VNoted& operator=(const VNoted&) = delete;

private:
    int mNumber;
    // A reference, so the vector must outlive the object: the destructor writes to it.
    std::vector<int>& mGone;
};

// Also when erasing leaves the rest to close up.
TYPED_TEST(OrderedRegistryTest, AValueGoesOnceAtItsErasureOrWithTheRegistry)
{
    // Declared outside the block that holds the registry, because the values left in it add their
    // numbers when it is destroyed.
    std::vector<int> gone;
    {
        VOrderedRegistry<TypeParam, std::unique_ptr<VNoted>> registry;
        for (int number = 0; number < 10; ++number)
            registry.Add(this->Key(number), std::make_unique<VNoted>(number, gone));

        std::vector<int> erased;
        for (int number : {3, 1, 2, 4, 5, 6, 9})
        {
            registry.Erase(this->Key(number));
            erased.push_back(number);
            // Checked after each erasure: the value must go at once, not when the rest closes up
            // later, and moving the remaining values must not destroy one.
            EXPECT_THAT(gone, ElementsAreArray(erased));
        }
        EXPECT_EQ(registry.Size(), 3u);
    }
    // The values 0, 7 and 8 go with the registry, in an order left open here. A value destroyed
    // twice would appear twice and fail the match.
    EXPECT_THAT(gone, UnorderedElementsAreArray(Every(0, 10, 1)));
}

// A place too small for many entries, so that running out of places is reached.
template <typename TKey> using VFewPlaces = VOrderedRegistry<TKey, std::string, std::uint8_t>;

// The places of erased values at the front are taken again once the last place is used.
TYPED_TEST(OrderedRegistryTest, ValuesComingAndGoingInTurnOutlastThePlaces)
{
    VFewPlaces<TypeParam> registry;
    VModel model;
    // Far more values than the 256 an std::uint8_t can tell apart, though no more than four are
    // held at a time.
    for (int number = 0; number < 1000; ++number)
    {
        const std::string value = std::to_string(number);
        EXPECT_TRUE(registry.Add(this->Key(number), value));
        model.emplace_back(number, value);
        if (number >= 3)
        {
            EXPECT_TRUE(registry.Erase(this->Key(number - 3)));
            // The oldest entry is at the front and is the one just erased: at number 3, key 0 goes
            // and 1, 2, 3 stay.
            model.erase(model.begin());
        }
        const testing::AssertionResult holds = this->Holds(registry, model, number + 1);
        if (!holds)
        {
            ADD_FAILURE() << holds.message() << " at " << number;
            break;
        }
    }
}

TYPED_TEST(OrderedRegistryTest, ARegistryWithEveryPlaceTakenRefusesTheNextValueAndStaysAsItWas)
{
    VFewPlaces<TypeParam> registry;
    VModel model;
    int number = 0;
    try
    {
        // Left only by the exception. The number is not raised for the Add that throws, so
        // afterwards it is both the count of values held and the key that was refused.
        for (;; ++number)
        {
            registry.Add(this->Key(number), std::to_string(number));
            // Reached only when Add returned, so the refused value does not enter the model.
            model.emplace_back(number, std::to_string(number));
        }
    }
    catch (const std::length_error&)
    {
    }
    EXPECT_GT(number, 200);
    EXPECT_TRUE(this->Holds(registry, model, number + 1));

    EXPECT_TRUE(registry.Erase(this->Key(number / 2)));
    // The keys were added from 0 without gaps, so a key's number is also its position in the
    // model.
    model.erase(model.begin() + number / 2);
    // The key refused before is accepted once one place is free, even though that place was in the
    // middle, and its value still goes last.
    EXPECT_TRUE(registry.Add(this->Key(number), "last"));
    model.emplace_back(number, "last");
    EXPECT_TRUE(this->Holds(registry, model, number + 1));
}

// A probe starts at the hash's low bits and goes on round the end; a full table's probe for a
// value it does not hold would not end, so every case leaves one slot free.
TEST(ProbedSlotsTest, AProbeGoesOnFromItsHomeRoundTheEndToTheFirstSlotThatStopsIt)
{
    VProbedSlots<int, EProbeHome::eLowBits> slots;
    // Adopt hands back the table held before, which is empty for a new object.
    EXPECT_TRUE(slots.Adopt(std::vector<int>(8, 0)).empty());
    for (std::size_t slot : {6u, 7u, 0u})
        slots[slot] = 1;
    const auto bFree = [](int value) { return value == 0; };

    // Slots 6, 7 and 0 are taken, so the probe wraps round the end and stops at 1.
    EXPECT_EQ(slots.Probe(6, bFree), 1u);
    // The low three bits of 15 are 7; slots 7 and 0 are taken, which leads to 1 again.
    EXPECT_EQ(slots.Probe(8 + 7, bFree), 1u);
    EXPECT_EQ(slots.Probe(3, bFree), 3u);

    // The old table comes back with its three marks and the new one starts empty: moving entries
    // over is left to the caller.
    const std::vector<int> old = slots.Adopt(std::vector<int>(16, 0));
    EXPECT_EQ(std::count(old.begin(), old.end(), 1), 3);
    EXPECT_EQ(slots.Size(), 16u);
    // With 16 slots the low four bits count, so the same hash that had its home at 7 now has it at
    // 15.
    EXPECT_EQ(slots.Probe(8 + 7, bFree), 15u);
}

// The spread home of every hash lies in the table, whatever its size.
TEST(ProbedSlotsTest, TheSpreadHomeOfAnyHashIsASlotOfTheTable)
{
    VProbedSlots<int> slots;
    for (std::size_t size : {8u, 64u, 1024u})
    {
        slots.Adopt(std::vector<int>(size, 0));
        slots.Fill(1);
        // With the last slot alone free, a probe from whichever slot it starts must walk on to
        // size - 1, so one expected result serves every hash.
        slots[size - 1] = 0;
        for (std::size_t hash :
             {std::size_t(0), std::size_t(1), std::size_t(12345), ~std::size_t(0)})
            EXPECT_EQ(slots.Probe(hash, [](int value) { return value == 0; }), size - 1);
    }
}

} // namespace
