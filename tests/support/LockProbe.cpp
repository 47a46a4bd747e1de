/*
 * Finds out who holds a critical section by trying it from a second thread and by reading its
 * recorded owner.
 */
#include "LockProbe.h"

#include <thread>

bool OtherThreadCanEnter(CRITICAL_SECTION* pCriticalSection)
{
    bool bEntered = false;
    std::thread other(
        [&]
        {
            bEntered = TryEnterCriticalSection(pCriticalSection) != 0;
            // Left again at once, so that the probe does not itself keep the section held.
            if (bEntered)
                LeaveCriticalSection(pCriticalSection);
        });
    other.join();
    return bEntered;
}

// Windows records the owner by its thread id.
bool IsOwnedByThisThread(const CRITICAL_SECTION& criticalSection)
{
#ifdef _WIN32
    return criticalSection.OwningThread == reinterpret_cast<HANDLE>(GetCurrentThreadId());
#else
    return pthread_equal(criticalSection.OwningThread, pthread_self()) != 0;
#endif
}
