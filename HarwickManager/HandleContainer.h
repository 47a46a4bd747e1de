// The list logic that the ECU and the functional-group handle containers share.
#pragma once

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
template <typename TContainer, typename THandle> class VHandleContainer : public TContainer
{
public:
    VHandleContainer() : mHandles(), mpNameIndex(NULL) {}

    ~VHandleContainer() override { DropNameIndex(); }

    // Most lists are an ECU's few groups: a first block of four spares their reallocations.
    void Add(THandle* pHandle) override
    {
        if (mHandles.capacity() == 0)
            mHandles.reserve(4);
        mHandles.push_back(pHandle);
    }

    // An index past the end names no entry, so it removes nothing, as the index Size does.
    void Remove(unsigned index) override
    {
        if (index >= Size())
            return;
        mHandles.erase(mHandles.begin() + index);
        // The later entries move forward, so an index that covers them is built again.
        if (mpNameIndex != NULL && index < mpNameIndex->Covered())
            DropNameIndex();
    }

    unsigned Size() override { return static_cast<unsigned>(mHandles.size()); }

    // Room for that many entries in all, so that a list filled to a known size grows once.
    void Reserve(unsigned count) { mHandles.reserve(count); }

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
    // throws. The walk goes only as far as no earlier walk went, and what it passes is indexed, so
    // that a list looked up once per entry stays linear. A null name matches no handle.
    THandle* FindReportedAt(const char* name, const Reporting::VSourceLocation& location)
    {
        if (name == NULL)
            return NULL;
        if (mpNameIndex == NULL)
            mpNameIndex = new VHandleNameIndex();
        const auto nameAt = [this](unsigned index) { return mHandles[index]->GetName(); };
        unsigned found = mpNameIndex->Find(name, nameAt);
        while (found == VHandleNameIndex::kNone && mpNameIndex->Covered() < Size())
        {
            const unsigned index = mpNameIndex->Covered();
            const char* entryName = AtReportedAt(index, location)->GetName();
            mpNameIndex->Add(entryName, nameAt);
            if (std::strcmp(entryName, name) == 0)
                found = index;
        }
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

private:
    void DropNameIndex()
    {
        delete mpNameIndex;
        mpNameIndex = NULL;
    }

    // Held in the list itself rather than behind a pointer, which saves an allocation per list.
    std::vector<THandle*> mHandles;
    // Made by the first Find; the names of listed handles do not change.
    VHandleNameIndex* mpNameIndex;
};

} // namespace HarwickManager
