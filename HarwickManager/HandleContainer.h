// The list logic that the ECU and the functional-group handle containers share.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

#include "HarwickManager/HandleNameIndex.h"
#include "HarwickManager/Reporting.h"
#include "Utility/VFatalException.h"
#include "Utility/VInvalidArgumentException.h"

namespace HarwickManager
{

// An ordered list of handle pointers behind the exported interface TContainer. It owns none of
// the handles, and a null entry is stored as given and reported only when it is read.
//
// Only Add and Remove write: a host's threads may look handles up at once in a list that set-up
// and tear-down, which the host serialises, no longer change.
template <typename TContainer, typename THandle> class VHandleContainer : public TContainer
{
public:
    VHandleContainer() : mHandles(), mpNameIndex(NULL), mFirstNull(kNoEntry), mbIndexed(false) {}

    ~VHandleContainer() override { DropNameIndex(); }

    // Most lists are an ECU's few groups: a first block of four spares their reallocations.
    void Add(THandle* pHandle) override
    {
        if (mHandles.capacity() == 0)
            mHandles.reserve(4);
        mHandles.push_back(pHandle);
        if (mpNameIndex == NULL)
            return BuildNameIndex();
        try
        {
            IndexEntry(Size() - 1);
        }
        catch (...)
        {
            DropNameIndex();
        }
    }

    // An index past the end names no entry, so it removes nothing, as the index Size does.
    void Remove(unsigned index) override
    {
        if (index >= Size())
            return;
        mHandles.erase(mHandles.begin() + index);
        // The later entries have moved forward.
        BuildNameIndex();
    }

    // Takes out every entry that is the handle, null entries passed over; not part of the
    // interface.
    void RemoveEvery(THandle* pHandle)
    {
        const auto kept = std::remove(mHandles.begin(), mHandles.end(), pHandle);
        if (kept == mHandles.end())
            return;
        mHandles.erase(kept, mHandles.end());
        BuildNameIndex();
    }

    unsigned Size() override { return static_cast<unsigned>(mHandles.size()); }

    // Room for that many entries in all, so that a list filled to a known size grows once.
    void Reserve(unsigned count) { mHandles.reserve(count); }

    // From now on Find answers from an index by name. For a network's own lists, where the director
    // looks every member of every group up: an ECU's groups and a group's members are walked,
    // which spares each of them an index as long as itself.
    void KeepNameIndex()
    {
        mbIndexed = true;
        BuildNameIndex();
    }

    bool IsEmpty() override { return Size() == 0; }

protected:
    // At, Find and IndexOf of each container call these with the location of their own statement,
    // so that the records of each container carry its own source file.
    THandle* AtReportedAt(unsigned index, const Reporting::VSourceLocation& location)
    {
        if (!(index < Size()))
            HARWICK_THROW_AT(location,
                             VInvalidArgumentException(
                                 VInvalidArgumentException::eIndexOutOfRange,
                                 VYAString("Tried to access an element beyond the list range.")));
        THandle* pHandle = mHandles[index];
        if (pHandle == NULL)
            HARWICK_FATAL_AT(
                location,
                "NULL-Reference contained - OstrelLib ensures that this does not happen.");
        return pHandle;
    }

    // The first entry of the name, as a walk through At finds it: a null entry before the match
    // throws. A null name matches no handle.
    THandle* FindReportedAt(const char* name, const Reporting::VSourceLocation& location)
    {
        if (name == NULL)
            return NULL;
        if (mpNameIndex == NULL)
            return WalkFor(name, location);
        const unsigned found = mpNameIndex->Find(name, NameAt());
        // The walk would meet the null entry first, and At fails on it.
        if (mFirstNull != kNoEntry && (found == kNoEntry || mFirstNull < found))
            return AtReportedAt(mFirstNull, location);
        if (found == kNoEntry)
            return NULL;
        HARWICK_ASSERT_AT(location, Size() <= INT_MAX);
        return AtReportedAt(found, location);
    }

    int IndexOfReportedAt(THandle* pHandle, const Reporting::VSourceLocation& location)
    {
        for (unsigned index = 0; index < Size(); ++index)
        {
            if (AtReportedAt(index, location) != pHandle)
                continue;
            HARWICK_ASSERT_AT(location, Size() <= INT_MAX);
            return static_cast<int>(index);
        }
        return -1;
    }

private:
    static const unsigned kNoEntry = VHandleNameIndex::kNone;
    // Shorter lists are walked: an index would cost an allocation for a few comparisons saved.
    static const unsigned kIndexedFrom = 8;

    auto NameAt() const
    {
        return [this](unsigned position) { return mHandles[position]->GetName(); };
    }

    THandle* WalkFor(const char* name, const Reporting::VSourceLocation& location)
    {
        for (unsigned index = 0; index < Size(); ++index)
        {
            THandle* pHandle = AtReportedAt(index, location);
            const char* entryName = pHandle->GetName();
            if (entryName == NULL || std::strcmp(entryName, name) != 0)
                continue;
            HARWICK_ASSERT_AT(location, Size() <= INT_MAX);
            return pHandle;
        }
        return NULL;
    }

    // Indexes every entry of an indexed list long enough. Failing, it leaves the list without
    // index, which Find then walks: slower, the same answers.
    void BuildNameIndex()
    {
        DropNameIndex();
        if (!mbIndexed || Size() < kIndexedFrom)
            return;
        try
        {
            mpNameIndex = new VHandleNameIndex();
            for (unsigned position = 0; position < Size(); ++position)
                IndexEntry(position);
        }
        catch (...)
        {
            DropNameIndex();
        }
    }

    // Entries are indexed in list order. A null entry is not indexed, but the first one is noted;
    // a handle without name is left out, since no name matches it.
    void IndexEntry(unsigned position)
    {
        THandle* pHandle = mHandles[position];
        if (pHandle == NULL)
        {
            if (mFirstNull == kNoEntry)
                mFirstNull = position;
            return;
        }
        const char* name = pHandle->GetName();
        if (name != NULL)
            mpNameIndex->Add(name, position, NameAt());
    }

    void DropNameIndex()
    {
        delete mpNameIndex;
        mpNameIndex = NULL;
        mFirstNull = kNoEntry;
    }

    // Held in the list itself rather than behind a pointer, which saves an allocation per list.
    std::vector<THandle*> mHandles;
    // Present in an indexed list from kIndexedFrom entries on, and then up to date with every
    // entry; the names of listed handles do not change.
    VHandleNameIndex* mpNameIndex;
    unsigned mFirstNull; // of a list with index
    bool mbIndexed;
};

} // namespace HarwickManager
