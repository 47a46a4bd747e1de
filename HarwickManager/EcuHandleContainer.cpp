#include "HarwickManager/EcuHandleContainer.h"

namespace HarwickManager
{

IEcuHandleContainer::~IEcuHandleContainer() {}

template class VHandleContainer<IEcuHandleContainer, IEcuHandle>;

} // namespace HarwickManager
