#pragma once

#include "Platform/HarwickWindows.h"

// Whether another thread could enter the critical section now. The section is re-entrant for its
// owner, so only another thread shows whether it is held.
bool OtherThreadCanEnter(CRITICAL_SECTION* pCriticalSection);

// Whether the section records the calling thread as its owner.
bool IsOwnedByThisThread(const CRITICAL_SECTION& criticalSection);
