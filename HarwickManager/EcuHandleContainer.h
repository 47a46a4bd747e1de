#pragma once

#include "HarwickManager/HandleContainer.h"
#include "HarwickManager/IEcuHandle.h"
#include "HarwickManager/IEcuHandleContainer.h"

namespace HarwickManager
{

extern template class VHandleContainer<IEcuHandleContainer, IEcuHandle>;

// A list of ECU handles: a network's ECUs or the members of a functional group.
class VEcuHandleContainer : public VHandleContainer<IEcuHandleContainer, IEcuHandle>
{
public:
    IEcuHandle* At(unsigned index) override;
    IEcuHandle* Find(const char* name) override;
    int IndexOf(IEcuHandle* pHandle) override;
};

} // namespace HarwickManager
