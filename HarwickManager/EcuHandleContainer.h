#pragma once

#include "HarwickManager/HandleContainer.h"
#include "HarwickManager/IEcuHandle.h"
#include "HarwickManager/IEcuHandleContainer.h"

namespace HarwickManager
{

template <>
const Reporting::VSourceLocation VHandleContainer<IEcuHandleContainer, IEcuHandle>::kLocation;
extern template class VHandleContainer<IEcuHandleContainer, IEcuHandle>;

// A list of ECU handles: a network's ECUs or the members of a functional group.
class VEcuHandleContainer : public VHandleContainer<IEcuHandleContainer, IEcuHandle>
{
};

} // namespace HarwickManager
