#include "HarwickManager/EcuHandleContainer.h"

namespace HarwickManager
{

IEcuHandleContainer::~IEcuHandleContainer() {}

template <>
const Reporting::VSourceLocation VHandleContainer<IEcuHandleContainer, IEcuHandle>::kLocation =
    HARWICK_HERE;
// The header declares this instantiation extern, so the code must be generated here.
template class VHandleContainer<IEcuHandleContainer, IEcuHandle>;

} // namespace HarwickManager
