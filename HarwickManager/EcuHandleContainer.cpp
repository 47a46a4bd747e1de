/*
 * Completes the list of ECU handles by passing each lookup to the shared template together with
 * its own source location.
 */
#include "HarwickManager/EcuHandleContainer.h"

namespace HarwickManager
{

IEcuHandleContainer::~IEcuHandleContainer() {}

// The header declares this instantiation extern, so the code must be generated here.
template class VHandleContainer<IEcuHandleContainer, IEcuHandle>;

IEcuHandle* VEcuHandleContainer::At(unsigned index)
{
    return AtReportedAt(index, HARWICK_HERE);
}

IEcuHandle* VEcuHandleContainer::Find(const char* name)
{
    return FindReportedAt(name, HARWICK_HERE);
}

int VEcuHandleContainer::IndexOf(IEcuHandle* pHandle)
{
    return IndexOfReportedAt(pHandle, HARWICK_HERE);
}

} // namespace HarwickManager
