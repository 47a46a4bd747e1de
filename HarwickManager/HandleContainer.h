// The list logic that the ECU and the functional-group handle containers share.
#pragma once

#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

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
    VHandleContainer() : mpHandles(new std::vector<THandle*>()) {}

    ~VHandleContainer() override
    {
        delete mpHandles;
        mpHandles = NULL;
    }

    void Add(THandle* pHandle) override { mpHandles->push_back(pHandle); }

    // An index past the end names no entry, so it removes nothing, as the index Size does.
    void Remove(unsigned index) override
    {
        if (index >= Size())
            return;
        mpHandles->erase(mpHandles->begin() + index);
    }

    unsigned Size() override { return static_cast<unsigned>(mpHandles->size()); }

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
        THandle* pHandle = (*mpHandles)[index];
        if (pHandle == NULL)
            HARWICK_FATAL_AT(
                location,
                "NULL-Reference contained - OstrelLib ensures that this does not happen.");
        return pHandle;
    }

    // Walks through At, so a null entry before the match throws. A null name matches no handle.
    THandle* FindReportedAt(const char* name, const Reporting::VSourceLocation& location)
    {
        if (name == NULL)
            return NULL;
        for (unsigned index = 0; index < Size(); ++index)
        {
            if (std::strcmp(AtReportedAt(index, location)->GetName(), name) != 0)
                continue;
            HARWICK_ASSERT_AT(location, Size() <= INT_MAX);
            return AtReportedAt(index, location);
        }
        return NULL;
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
    // Copying is deleted by the interface, so the list has one owner.
    std::vector<THandle*>* mpHandles;
};

} // namespace HarwickManager
