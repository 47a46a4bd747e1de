/*
 * Gives access to the ECU handles of a network or a functional group by position, name or pointer,
 * through an interface that leaves storage to the implementation.
 */
#pragma once

#include "HarwickManager/HarwickManagerApi.h"

namespace HarwickManager
{

class IEcuHandle;

// An ordered list of ECU handles that owns none of them.
class HARWICKMANAGER_API IEcuHandleContainer
{
public:
    IEcuHandleContainer() {}
    virtual ~IEcuHandleContainer();

    // With copying deleted here, the implicit copy operations of every implementing class are
    // deleted too.
    IEcuHandleContainer(const IEcuHandleContainer&) = delete;
    IEcuHandleContainer& operator=(const IEcuHandleContainer&) = delete;

    virtual void Add(IEcuHandle* pHandle) = 0;
    virtual void Remove(unsigned index) = 0;
    virtual unsigned Size() = 0;
    virtual bool IsEmpty() = 0;
    virtual IEcuHandle* At(unsigned index) = 0;
    virtual IEcuHandle* Find(const char* name) = 0;
    virtual int IndexOf(IEcuHandle* pHandle) = 0;
};

} // namespace HarwickManager
