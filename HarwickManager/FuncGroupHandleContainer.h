#pragma once

#include "HarwickManager/HandleContainer.h"
#include "HarwickManager/IFuncGroupHandle.h"
#include "HarwickManager/IFuncGroupHandleContainer.h"

namespace HarwickManager
{

extern template class VHandleContainer<IFuncGroupHandleContainer, IFuncGroupHandle>;

// A list of functional-group handles: a network's groups or the groups an ECU belongs to.
class VFuncGroupHandleContainer
    : public VHandleContainer<IFuncGroupHandleContainer, IFuncGroupHandle>
{
public:
    IFuncGroupHandle* At(unsigned index) override;
    IFuncGroupHandle* Find(const char* name) override;
    int IndexOf(IFuncGroupHandle* pHandle) override;
};

} // namespace HarwickManager
