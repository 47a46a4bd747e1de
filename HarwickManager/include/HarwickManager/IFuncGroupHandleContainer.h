#pragma once

#include "HarwickManager/HarwickManagerApi.h"

namespace HarwickManager
{

class IFuncGroupHandle;

// An ordered list of functional-group handles that owns none of them.
class HARWICKMANAGER_API IFuncGroupHandleContainer
{
public:
    IFuncGroupHandleContainer() {}
    virtual ~IFuncGroupHandleContainer();

    IFuncGroupHandleContainer(const IFuncGroupHandleContainer&) = delete;
    IFuncGroupHandleContainer& operator=(const IFuncGroupHandleContainer&) = delete;

    virtual void Add(IFuncGroupHandle* pHandle) = 0;
    virtual void Remove(unsigned index) = 0;
    virtual unsigned Size() = 0;
    virtual bool IsEmpty() = 0;
    virtual IFuncGroupHandle* At(unsigned index) = 0;
    virtual IFuncGroupHandle* Find(const char* name) = 0;
    virtual int IndexOf(IFuncGroupHandle* pHandle) = 0;
};

} // namespace HarwickManager
