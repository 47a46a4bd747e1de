#pragma once

#include "HarwickManager/HarwickManagerApi.h"

namespace HarwickManager
{

class IFuncGroupHandle;

/// An ordered list of functional-group handles that owns none of them.
class HARWICKMANAGER_API IFuncGroupHandleContainer
{
public:
    IFuncGroupHandleContainer() {}
    virtual ~IFuncGroupHandleContainer();

    IFuncGroupHandleContainer(const IFuncGroupHandleContainer&) = delete;
    IFuncGroupHandleContainer& operator=(const IFuncGroupHandleContainer&) = delete;

    /// Appends the handle, null included; the list does not take it over. A listed handle's
    /// name must not change.
    virtual void Add(IFuncGroupHandle* pHandle) = 0;
    /// Removes the entry at the index, which must not be above Size (at Size nothing is
    /// removed); the handle is not deleted.
    virtual void Remove(unsigned index) = 0;
    /// The number of entries.
    virtual unsigned Size() = 0;
    /// Whether Size is 0.
    virtual bool IsEmpty() = 0;
    /// The entry at the index. Throws VInvalidArgumentException for an index not below Size
    /// and VFatalException for a null entry.
    virtual IFuncGroupHandle* At(unsigned index) = 0;
    /// The first entry of that name (compared case-sensitively), or null.
    virtual IFuncGroupHandle* Find(const char* name) = 0;
    /// The index of the first entry that is the handle, or -1.
    virtual int IndexOf(IFuncGroupHandle* pHandle) = 0;
};

} // namespace HarwickManager
