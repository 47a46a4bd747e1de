#pragma once

#include "HarwickManager/HandleContainer.h"
#include "HarwickManager/IFuncGroupHandle.h"
#include "HarwickManager/IFuncGroupHandleContainer.h"

namespace HarwickManager
{

template <>
const Reporting::VSourceLocation
    VHandleContainer<IFuncGroupHandleContainer, IFuncGroupHandle>::kLocation;
extern template class VHandleContainer<IFuncGroupHandleContainer, IFuncGroupHandle>;

// A list of functional-group handles: a network's groups or the groups an ECU belongs to.
class VFuncGroupHandleContainer
    : public VHandleContainer<IFuncGroupHandleContainer, IFuncGroupHandle>
{
};

} // namespace HarwickManager
