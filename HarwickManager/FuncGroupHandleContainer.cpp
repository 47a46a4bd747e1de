#include "HarwickManager/FuncGroupHandleContainer.h"

namespace HarwickManager
{

IFuncGroupHandleContainer::~IFuncGroupHandleContainer() {}

template class VHandleContainer<IFuncGroupHandleContainer, IFuncGroupHandle>;

} // namespace HarwickManager
