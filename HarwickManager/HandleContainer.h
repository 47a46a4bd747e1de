// The list logic that the ECU and the functional-group handle containers share.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "HarwickManager/HandleNameIndex.h"
#include "HarwickManager/Reporting.h"

namespace HarwickManager
{
namespace HandleReports
{

// Out of line, so that a lookup's own path, which every set-up and tear-down walks once per handle,
// holds no record and no exception.
[[noreturn]] void ThrowBeyondRange(const Reporting::VSourceLocation& location);
[[noreturn]] void FailOnNullEntry(const Reporting::VSourceLocation& location);

} // namespace HandleReports

// An ordered list of handle pointers behind the exported interface TContainer. It owns none of
// the handles, and a null entry is stored as given and reported only when it is read.
//
// Only Add and Remove write: a host's threads may look handles up at once in a list that set-up
// and tear-down, which the host serialises, no longer change.
template <typename TContainer, typename THandle> class VHandleContainer : public TContainer
{
public:
    VHandleContainer() : mHandles(), mpNameIndex(NULL) {}

    ~VHandleContainer() override { delete mpNameIndex; }

    // Most lists are an ECU's few groups: a first block of four spares their reallocations.
    void Add(THandle* pHandle) override
    {
        if (mHandles.capacity() == 0)
            mHandles.reserve(4);
        mHandles.push_back(pHandle);
        if (mpNameIndex == NULL)
            return;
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
        Reindex();
    }

    // Takes out every entry that is the handle, null entries passed over; not part of the
    // interface.
    void RemoveEvery(THandle* pHandle)
    {
        const auto kept = std::remove(mHandles.begin(), mHandles.end(), pHandle);
        if (kept == mHandles.end())
            return;
        mHandles.erase(kept, mHandles.end());
        Reindex();
    }

    unsigned Size() override { return static_cast<unsigned>(mHandles.size()); }

    // Room for that many entries in all, so that a list filled to a known size grows once.
    void Reserve(unsigned count)
    {
        mHandles.reserve(count);
        if (mpNameIndex != NULL)
            mpNameIndex->Reserve(count);
    }

    // From now on Find answers from an index by name. For a network's own lists, where the director
    // looks every member of every group up: an ECU's groups and a group's members are walked,
    // which spares each of them an index as long as itself.
    void KeepNameIndex()
    {
        if (mpNameIndex != NULL)
            return;
        try
        {
            mpNameIndex = new VHandleNameIndex();
        }
        catch (const std::bad_alloc&)
        {
            return;
        }
        Reindex();
    }

    bool IsEmpty() override { return Size() == 0; }

    THandle* At(unsigned index) override { return AtReportedAt(index, kLocation); }
    THandle* Find(const char* name) override { return FindReportedAt(name, kLocation); }
    int IndexOf(THandle* pHandle) override { return IndexOfReportedAt(pHandle, kLocation); }

private:
    // Each kind of list defines it in its own source, so that its records carry that file.
    static const Reporting::VSourceLocation kLocation;

    THandle* AtReportedAt(unsigned index, const Reporting::VSourceLocation& location)
    {
        if (index >= mHandles.size())
            HandleReports::ThrowBeyondRange(location);
        THandle* pHandle = mHandles[index];
        if (pHandle == NULL)
            HandleReports::FailOnNullEntry(location);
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
        // The walk would meet the null entry first, and At fails on it; kNone is above every
        // position, a match or a null entry.
        const unsigned firstNull = mpNameIndex->FirstNull();
        if (firstNull < found)
            return AtReportedAt(firstNull, location);
        if (found == VHandleNameIndex::kNone)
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

    // Indexes every entry again. Failing, it leaves the list without index, which Find then
    // walks: slower, the same answers.
    void Reindex()
    {
        if (mpNameIndex == NULL)
            return;
        mpNameIndex->Clear();
        try
        {
            for (unsigned position = 0; position < Size(); ++position)
                IndexEntry(position);
        }
        catch (...)
        {
            DropNameIndex();
        }
    }

    // Entries are indexed in list order. A handle without name is left out, since no name
    // matches it.
    void IndexEntry(unsigned position)
    {
        THandle* pHandle = mHandles[position];
        if (pHandle == NULL)
            return mpNameIndex->NoteNull(position);
        const char* name = pHandle->GetName();
        if (name != NULL)
            mpNameIndex->Add(name, position, NameAt());
    }

    void DropNameIndex()
    {
        delete mpNameIndex;
        mpNameIndex = NULL;
    }

    // Held in the list itself rather than behind a pointer, which saves an allocation per list.
    std::vector<THandle*> mHandles;
    // In a list that keeps one, up to date with every entry; the names of listed handles do not
    // change.
    VHandleNameIndex* mpNameIndex;
};

} // namespace HarwickManager
