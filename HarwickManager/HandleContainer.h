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

    THandle* At(unsigned index) override
    {
        if (!(index < Size()))
            HARWICK_THROW(VInvalidArgumentException(
                VInvalidArgumentException::eIndexOutOfRange,
                VYAString("Tried to access an element beyond the list range.")));
        THandle* pHandle = (*mpHandles)[index];
        if (pHandle == NULL)
            HARWICK_FATAL(
                "NULL-Reference contained - OstrelLib ensures that this does not happen.");
        return pHandle;
    }

    // Walks through At, so a null entry before the match throws. A null name matches no handle.
    THandle* Find(const char* name) override
    {
        if (name == NULL)
            return NULL;
        for (unsigned index = 0; index < Size(); ++index)
        {
            if (std::strcmp(At(index)->GetName(), name) != 0)
                continue;
            HARWICK_ASSERT(Size() <= INT_MAX);
            return At(index);
        }
        return NULL;
    }

    int IndexOf(THandle* pHandle) override
    {
        for (unsigned index = 0; index < Size(); ++index)
        {
            if (At(index) != pHandle)
                continue;
            HARWICK_ASSERT(Size() <= INT_MAX);
            return static_cast<int>(index);
        }
        return -1;
    }

private:
    // Copying is deleted by the interface, so the list has one owner.
    std::vector<THandle*>* mpHandles;
};

} // namespace HarwickManager
