#include "HarwickManager/FuncGroupHandleContainer.h"

namespace HarwickManager
{

IFuncGroupHandleContainer::~IFuncGroupHandleContainer() {}

template <>
const Reporting::VSourceLocation
    VHandleContainer<IFuncGroupHandleContainer, IFuncGroupHandle>::kLocation = HARWICK_HERE;
// Matches the extern declaration in the header, which keeps other sources from instantiating the
// template's members themselves.
template class VHandleContainer<IFuncGroupHandleContainer, IFuncGroupHandle>;

} // namespace HarwickManager
