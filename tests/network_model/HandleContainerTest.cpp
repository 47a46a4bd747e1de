/*
 * Runs one set of cases on both the ECU list and the functional-group list, each described by a
 * small traits struct. The cases cover order, checked access, lookup by name or pointer, removal
 * and ownership. At is the centre: it throws on a bad index or a null entry, and the lookups must
 * behave like a walk through it, with or without the name index that KeepNameIndex turns on. Log
 * output is captured where a failure, or its absence, has to show there.
 */
#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HarwickManager/EcuHandleContainer.h"
#include "HarwickManager/FuncGroupHandleContainer.h"
#include "NetworkModelDoubles.h"
#include "TestSeams.h"
#include "Utility/VFatalException.h"
#include "Utility/VInvalidArgumentException.h"

using testing::ElementsAreArray;
using testing::EndsWith;
using testing::InSequence;
using testing::MockFunction;
using testing::NiceMock;
using testing::StrictMock;

namespace
{

// Both texts are compared whole with what the lists throw and log, so a change of wording there
// has to be repeated here.
const std::string kRangeMessage = "Tried to access an element beyond the list range.";
const std::string kNullMessage =
    "NULL-Reference contained - OstrelLib ensures that this does not happen.";

// The two lists are twins; every case runs on both.
struct VEcuList
{
    using Container = HarwickManager::VEcuHandleContainer;
    using Interface = HarwickManager::IEcuHandle;
    using Handle = MockEcuHandle;
    // The end of the path expected in the log record when At throws, which differs between the two
    // lists.
    static constexpr const char* kSourceFile = "HarwickManager/EcuHandleContainer.cpp";
    static constexpr const char* kName = "EcuList";
};

struct VFuncGroupList
{
    using Container = HarwickManager::VFuncGroupHandleContainer;
    using Interface = HarwickManager::IFuncGroupHandle;
    using Handle = MockFuncGroupHandle;
    static constexpr const char* kSourceFile = "HarwickManager/FuncGroupHandleContainer.cpp";
    static constexpr const char* kName = "FuncGroupList";
};

// Fixture for one kind of list. In a typed test the members depend on the type parameter, which is
// why the cases reach them through this-> and TestFixture.
template <typename TList> class HandleContainerTest : public testing::Test
{
protected:
    using Container = typename TList::Container;
    using Interface = typename TList::Interface;
    using Handle = typename TList::Handle;
    using Entries = std::vector<Interface*>;

    // Adds through the list's own Add, so null and repeated entries get in the same way as in use.
    static void Fill(Container& list, const Entries& entries)
    {
        for (Interface* pEntry : entries)
            list.Add(pEntry);
    }

    // The entries as At reads them.
    static Entries EntriesOf(Container& list)
    {
        // Works only for lists without null entries, since At throws on one and the exception
        // would leave this function.
        Entries entries;
        for (unsigned index = 0; index < list.Size(); ++index)
            entries.push_back(list.At(index));
        return entries;
    }

    // What At throws, as the kind of failure and its message.
    static std::string FailureOfAt(Container& list, unsigned index)
    {
        try
        {
            list.At(index);
        }
        catch (const VInvalidArgumentException& exception)
        {
            // Keeps another kind of invalid argument apart, so that it cannot pass for a range
            // failure with the same text.
            const bool outOfRange =
                exception.GetType() == VInvalidArgumentException::eIndexOutOfRange;
            return (outOfRange ? "out of range: " : "other argument: ") +
                   std::string(exception.GetMessage().c_str());
        }
        catch (const VFatalException& exception)
        {
            return "fatal: " + std::string(exception.GetMessage().c_str());
        }
        // Reached when At returns normally; the text matches no expected failure, so the case
        // fails with a readable difference.
        return "nothing thrown";
    }

    // Nice doubles, because the lookups ask for names without an expectation being set. They are
    // declared before mList and so outlive it.
    NiceMock<Handle> mA{"a"};
    NiceMock<Handle> mB{"b"};
    NiceMock<Handle> mC{"c"};
    Container mList;
};

// Gives the typed suites readable names, EcuList and FuncGroupList, instead of numbers.
class ListKindNames
{
public:
    template <typename TList> static std::string GetName(int) { return TList::kName; }
};

using ListKinds = testing::Types<VEcuList, VFuncGroupList>;
TYPED_TEST_SUITE(HandleContainerTest, ListKinds, ListKindNames);

TYPED_TEST(HandleContainerTest, AnEmptyListHasNoEntriesFindsNothingAndRemovesNothing)
{
    // Captures the log for this scope, to show that none of the calls below logs a failure.
    VRecordingLogSink sink;
    VScopedLogSink scopedSink(sink);

    // Index 0 is already past the end of an empty list, so this must neither throw nor change it.
    this->mList.Remove(0);

    EXPECT_EQ(this->mList.Size(), 0u);
    EXPECT_TRUE(this->mList.IsEmpty());
    EXPECT_EQ(this->mList.Find("a"), nullptr);
    EXPECT_EQ(this->mList.IndexOf(&this->mA), -1);
    EXPECT_TRUE(sink.Records().empty());
}

TYPED_TEST(HandleContainerTest, KeepsTheEntriesInTheOrderAddedDuplicatesIncluded)
{
    this->Fill(this->mList, {&this->mA, &this->mB, &this->mA});

    EXPECT_EQ(this->mList.Size(), 3u);
    EXPECT_FALSE(this->mList.IsEmpty());
    EXPECT_THAT(this->EntriesOf(this->mList), ElementsAreArray({&this->mA, &this->mB, &this->mA}));
}

TYPED_TEST(HandleContainerTest, AtChecksTheIndexFirstThenTheEntryAndTracesWhatItThrows)
{
    using Entry = typename TestFixture::Interface;
    Entry* const pNull = nullptr;
    Entry* const pA = &this->mA;
    // The pairs fix the order of the checks. A list of one null asked for index 1 fails on the
    // range, although it holds a null; a list of A and null asked for index 1 is within range and
    // fails on the entry.
    const struct
    {
        typename TestFixture::Entries mEntries;
        unsigned mIndex;
        std::string mFailure;
    } cases[] = {
        {{}, 0, "out of range: " + kRangeMessage},
        {{pA, &this->mB, pA}, 3, "out of range: " + kRangeMessage},
        // Negative as a signed number, so only an unsigned comparison rejects it.
        {{pA}, UINT_MAX, "out of range: " + kRangeMessage},
        {{pNull}, 1, "out of range: " + kRangeMessage},
        {{pA, pNull}, 1, "fatal: " + kNullMessage},
        {{pNull, pA}, 0, "fatal: " + kNullMessage},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mFailure + " at " + std::to_string(testCase.mIndex));
        typename TestFixture::Container list;
        this->Fill(list, testCase.mEntries);
        // Installed only after the list is filled, so the records counted below come from the
        // failing access alone.
        VRecordingLogSink sink;
        VScopedLogSink scopedSink(sink);

        const std::string failure = this->FailureOfAt(list, testCase.mIndex);

        EXPECT_EQ(failure, testCase.mFailure);
        // One throw must leave one record. The test stops here otherwise, as front() on an empty
        // list of records is undefined.
        ASSERT_EQ(sink.Records().size(), 1u);
        const VLogRecord& record = sink.Records().front();
        // Cuts off the kind in front: in "out of range: Tried..." the separator is found at 12, so
        // the message starts at 14.
        const std::string message = failure.substr(failure.find(": ") + 2);
        EXPECT_EQ(record.mText, "Ex thrown: " + message + "\n");
        EXPECT_EQ(record.mLevel, VLevelError);
        EXPECT_EQ(record.mMask, 0x80000000UL);
        EXPECT_THAT(record.mFile, EndsWith(TypeParam::kSourceFile));
        // A failed access must leave the entries as they were.
        EXPECT_EQ(list.Size(), testCase.mEntries.size());
    }
}

// Both walks go through At, so a null entry met before the match ends them with its exception.
TYPED_TEST(HandleContainerTest, FindAndIndexOfYieldTheFirstMatchUnlessANullEntryComesFirst)
{
    using Entry = typename TestFixture::Interface;
    Entry* const pNull = nullptr;
    Entry* const pA = &this->mA;
    Entry* const pB = &this->mB;
    // Differs from -1, which IndexOf returns for a handle that is not in the list.
    const int kThrows = -2;
    // In the list A, null, B the search for A stops at index 0 and does not meet the null. The
    // search for B would need index 2 but throws at index 1. In A, B the search for C ends without
    // a match and gives -1.
    const struct
    {
        typename TestFixture::Entries mEntries;
        Entry* mpTarget;
        int mIndex;
    } cases[] = {
        {{pA, pB, pA}, pA, 0},    {{pA, pB, pA}, pB, 1},          {{pA, pB}, &this->mC, -1},
        {{pA, pNull, pB}, pA, 0}, {{pA, pNull, pB}, pB, kThrows}, {{pA, pNull}, &this->mC, kThrows},
    };
    for (const auto& testCase : cases)
    {
        // The same target serves both lookups: its name for Find and its pointer for IndexOf.
        const char* const name = testCase.mpTarget->GetName();
        SCOPED_TRACE(std::string("looking for ") + name + " in a list of " +
                     std::to_string(testCase.mEntries.size()));
        typename TestFixture::Container list;
        this->Fill(list, testCase.mEntries);

        if (testCase.mIndex == kThrows)
        {
            EXPECT_THROW(list.Find(name), VFatalException);
            EXPECT_THROW(list.IndexOf(testCase.mpTarget), VFatalException);
            continue;
        }
        EXPECT_EQ(list.IndexOf(testCase.mpTarget), testCase.mIndex);
        // An expected index of -1 means a missing handle, for which Find answers with null
        // instead.
        Entry* const pFound = testCase.mIndex < 0 ? nullptr : testCase.mpTarget;
        EXPECT_EQ(list.Find(name), pFound);
    }
}

TYPED_TEST(HandleContainerTest, FindMatchesOnlyTheWholeNameInTheSameCase)
{
    // The mixed case lets both an upper-case and a lower-case request miss. Ecu and Ecu12 check
    // that neither a prefix nor a longer name matches, and a null name must be a plain miss.
    NiceMock<typename TestFixture::Handle> handle("Ecu1");
    this->mList.Add(&handle);
    const struct
    {
        const char* mName;
        bool mFound;
    } cases[] = {
        {"Ecu1", true},   {"ECU1", false}, {"ecu1", false},  {"Ecu", false},
        {"Ecu12", false}, {"", false},     {nullptr, false},
    };
    for (const auto& testCase : cases)
    {
        // A null name needs a text of its own here, as it cannot be printed as a string.
        SCOPED_TRACE(testCase.mName ? testCase.mName : "null");
        EXPECT_EQ(this->mList.Find(testCase.mName), testCase.mFound ? &handle : nullptr);
    }
}

// Find remembers what its walks passed; after any Add and Remove it must answer as a fresh walk.
TYPED_TEST(HandleContainerTest, FindAnswersAsAFreshWalkAfterEveryAddAndRemove)
{
    typename TestFixture::Container& list = this->mList;
    // Shares its name with mA, so it may only be found once mA has left the list.
    NiceMock<typename TestFixture::Handle> laterA("a");
    NiceMock<typename TestFixture::Handle> d("d");
    this->Fill(list, {&this->mA, &this->mB});

    // This miss has walked the whole list of a and b. The same name must be found once c is added,
    // so a remembered miss may not hide a later entry.
    EXPECT_EQ(list.Find("c"), nullptr);
    list.Add(&this->mC);
    EXPECT_EQ(list.Find("c"), &this->mC);
    list.Add(&laterA);
    EXPECT_EQ(list.Find("a"), &this->mA);
    // The list is now b, c and the later a. Each remaining entry has moved down by one, and the
    // name a passes to the later handle.
    list.Remove(0);
    EXPECT_EQ(list.Find("a"), &laterA);
    EXPECT_EQ(list.Find("b"), &this->mB);
    list.Add(nullptr);
    list.Add(&d);
    // c stands before the null entry and is still found, while d stands behind it and cannot be
    // reached.
    EXPECT_EQ(list.Find("c"), &this->mC);
    EXPECT_THROW(list.Find("d"), VFatalException);
    // The list holds b, c, a, null and d, so size 5 minus 2 gives index 3, the null entry. With it
    // gone, the search for d reaches the end.
    list.Remove(list.Size() - 2);
    EXPECT_EQ(list.Find("d"), &d);
    EXPECT_EQ(list.Find("e"), nullptr);
}

// What a lookup yields: the entry, or whether it threw at a null entry.
template <typename TEntry> struct VLookup
{
    bool mbThrew;
    TEntry* mpFound;

    // Compares the handle's address and not its name, so two handles both called n3 count as
    // different answers.
    bool operator==(const VLookup& other) const
    {
        return mbThrew == other.mbThrew && mpFound == other.mpFound;
    }
};

// Lets a failed comparison print the outcome by name. A thrown lookup carries no handle, so that
// case is dealt with first.
template <typename TEntry>
std::ostream& operator<<(std::ostream& out, const VLookup<TEntry>& lookup)
{
    if (lookup.mbThrew)
        return out << "thrown";
    return out << (lookup.mpFound ? lookup.mpFound->GetName() : "nothing");
}

// A long list with an index answers from it, and Add and Remove keep it; after every change its
// answers are the walk's through At, null entries and repeated names included.
TYPED_TEST(HandleContainerTest, FindOnALongListAnswersAsAWalkThroughAtAfterEveryChange)
{
    using Entry = typename TestFixture::Interface;
    using Lookup = VLookup<Entry>;
    typename TestFixture::Container& list = this->mList;
    // Turned on while the list is still empty, so the index has to follow each change made below.
    list.KeepNameIndex();
    std::vector<std::string> names;
    for (int index = 0; index < 12; ++index)
        names.push_back("n" + std::to_string(index));
    std::vector<std::unique_ptr<NiceMock<typename TestFixture::Handle>>> handles;
    for (const std::string& name : names)
        handles.push_back(std::make_unique<NiceMock<typename TestFixture::Handle>>(name.c_str()));
    // Repeats the name of an earlier handle; it must take over the name when that handle is
    // removed.
    NiceMock<typename TestFixture::Handle> secondN3("n3");
    NiceMock<typename TestFixture::Handle> late("late");
    // The reference answer, worked out without Find: the first entry with this name, or a throw if
    // a null entry comes before it.
    const auto walk = [&list](const char* name)
    {
        for (unsigned index = 0; index < list.Size(); ++index)
        {
            try
            {
                // At throws on a null entry before GetName is called on it, so the dereference is
                // reached only for real handles.
                if (std::string(list.At(index)->GetName()) == name)
                    return Lookup{false, list.At(index)};
            }
            catch (const VFatalException&)
            {
                return Lookup{true, nullptr};
            }
        }
        return Lookup{false, nullptr};
    };
    // Puts the outcome of Find into the same form as the walk's, so a throw and a result can be
    // compared directly.
    const auto find = [&list](const char* name)
    {
        try
        {
            return Lookup{false, list.Find(name)};
        }
        catch (const VFatalException&)
        {
            return Lookup{true, nullptr};
        }
    };
    // Each change works on the list the one before left behind, so the order of the steps matters.
    const struct
    {
        const char* mName;
        std::function<void()> mChange;
    } steps[] = {
        {"filled",
         [&] {
             this->Fill(list, {handles[0].get(), handles[1].get(), handles[2].get()});
         }},
        {"grown past the walked length",
         [&]
         {
             // Appends n3 to n11 and then the second n3, making 13 entries with the name n3 at
             // index 3 and index 12.
             for (std::size_t index = 3; index < handles.size(); ++index)
                 list.Add(handles[index].get());
             list.Add(&secondN3);
         }},
        {"the first of a repeated name removed", [&] { list.Remove(3); }},
        {"a null entry and a handle after it added",
         [&]
         {
             // Hides late, added next, behind a null: the names before it are still found, but
             // late and missing now make the lookup throw.
             list.Add(nullptr);
             list.Add(&late);
         }},
        {"an entry before the null removed", [&] { list.Remove(0); }},
        {"the null entry removed", [&] { list.Remove(list.Size() - 2); }},
        {"the last entry removed", [&] { list.Remove(list.Size() - 1); }},
        {"shrunk to a walked length",
         [&]
         {
             // Starts from 11 entries, n1 first and the second n3 last. Removing index 1 until
             // three are left keeps n1, n11 and the second n3.
             while (list.Size() > 3)
                 list.Remove(1);
         }},
    };
    for (const auto& step : steps)
    {
        step.mChange();
        // Covers names at the front, in the middle and at the end, the repeated one, the one
        // behind the null, and one that is not in the list at a given step or at all.
        for (const char* name : {"n0", "n1", "n3", "n5", "n11", "late", "missing"})
        {
            SCOPED_TRACE(std::string(step.mName) + ", looking for " + name);
            EXPECT_EQ(find(name), walk(name));
        }
    }
}

// With an index, as the network's lists keep one, each lookup asks a handle or two its name, so
// that joining every ECU to a group stays linear.
TYPED_TEST(HandleContainerTest, LookingEveryNameUpAsksEachHandleItsNameAFewTimesOnly)
{
    const unsigned kCount = 2000;
    std::vector<std::string> names;
    names.reserve(kCount); // the handles return pointers into the names
    std::vector<std::unique_ptr<StrictMock<typename TestFixture::Handle>>> handles;
    this->mList.KeepNameIndex();
    for (unsigned index = 0; index < kCount; ++index)
    {
        names.push_back("Ecu" + std::to_string(index));
        handles.push_back(std::make_unique<StrictMock<typename TestFixture::Handle>>());
        // Four calls per handle cover adding it and both rounds of lookups. A walk from the front
        // for each name would ask the first handle 2000 times in each round and break this limit
        // at once.
        EXPECT_CALL(*handles.back(), GetName())
            .Times(testing::AtMost(4))
            .WillRepeatedly(testing::Return(names.back().c_str()));
        this->mList.Add(handles.back().get());
    }

    // Going from the last name to the first makes the very first lookup the longest one for a
    // walk. The test in the loop compares before it decrements, so the body sees 1999 down to 0
    // and the unsigned index does not wrap inside it.
    for (unsigned index = kCount; index-- > 0;)
        ASSERT_EQ(this->mList.Find(names[index].c_str()), handles[index].get());
    for (unsigned index = 0; index < kCount; ++index)
        ASSERT_EQ(this->mList.Find(names[index].c_str()), handles[index].get());
}

TYPED_TEST(HandleContainerTest, RemoveClosesTheGapAndIgnoresAnIndexFromSizeOn)
{
    using Entry = typename TestFixture::Interface;
    Entry* const pA = &this->mA;
    Entry* const pB = &this->mB;
    Entry* const pC = &this->mC;
    // With three entries, 0 to 2 remove one and close the gap; 3, 4 and UINT_MAX must leave the
    // list alone. The value 3, equal to the size, is the boundary.
    const struct
    {
        unsigned mIndex;
        typename TestFixture::Entries mRemaining;
    } cases[] = {
        {0, {pB, pC}},     {1, {pA, pC}},     {2, {pA, pB}},
        {3, {pA, pB, pC}}, {4, {pA, pB, pC}}, {UINT_MAX, {pA, pB, pC}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mIndex);
        // A new list for each case, since a removal would shift the indices of the next one.
        typename TestFixture::Container list;
        this->Fill(list, {pA, pB, pC});

        list.Remove(testCase.mIndex);

        EXPECT_THAT(this->EntriesOf(list), ElementsAreArray(testCase.mRemaining));
    }
}

TYPED_TEST(HandleContainerTest, NeitherRemovingNorDeletingTheListDeletesAHandle)
{
    MockFunction<void()> listDeleted;
    // Strict, so these lists, which keep no name index, must not ask for a name on Add or Remove.
    StrictMock<VObserved<typename TestFixture::Handle>> first;
    StrictMock<VObserved<typename TestFixture::Handle>> second;
    {
        // Stack objects die in reverse order of declaration, so second goes before first, and both
        // only after the list is gone.
        InSequence order;
        EXPECT_CALL(listDeleted, Call());
        EXPECT_CALL(second, Die());
        EXPECT_CALL(first, Die());
    }
    auto* pList = new typename TestFixture::Container();
    pList->Add(&first);
    pList->Add(&second);

    // Takes second out while first stays in, so both the removal and the list's destructor are put
    // to the test.
    pList->Remove(1);
    delete pList;
    listDeleted.Call();
}

} // namespace
