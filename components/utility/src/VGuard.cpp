/*
 * Holds a critical section from construction to destruction, also when an exception leaves the
 * scope.
 */
#include "Utility/VGuard.h"

VGuard::VGuard(CRITICAL_SECTION* pCriticalSection) : mpCriticalSection(pCriticalSection)
{
    EnterCriticalSection(mpCriticalSection);
}

VGuard::~VGuard()
{
    LeaveCriticalSection(mpCriticalSection);
}
