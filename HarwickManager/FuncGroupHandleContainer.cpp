/*
 * Completes the list of functional-group handles in the same way, each lookup adding its own
 * source location before the shared template does the work.
 */
#include "HarwickManager/FuncGroupHandleContainer.h"

namespace HarwickManager
{

IFuncGroupHandleContainer::~IFuncGroupHandleContainer() {}

// Matches the extern declaration in the header, which keeps other sources from instantiating the
// template's members themselves.
template class VHandleContainer<IFuncGroupHandleContainer, IFuncGroupHandle>;

IFuncGroupHandle* VFuncGroupHandleContainer::At(unsigned index)
{
    return AtReportedAt(index, HARWICK_HERE);
}

IFuncGroupHandle* VFuncGroupHandleContainer::Find(const char* name)
{
    return FindReportedAt(name, HARWICK_HERE);
}

int VFuncGroupHandleContainer::IndexOf(IFuncGroupHandle* pHandle)
{
    return IndexOfReportedAt(pHandle, HARWICK_HERE);
}

} // namespace HarwickManager
