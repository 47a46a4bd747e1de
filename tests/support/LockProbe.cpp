#include "LockProbe.h"

#include <thread>

bool OtherThreadCanEnter(CRITICAL_SECTION* pCriticalSection)
{
    bool bEntered = false;
    std::thread other(
        [&]
        {
            bEntered = TryEnterCriticalSection(pCriticalSection) != 0;
            if (bEntered)
                LeaveCriticalSection(pCriticalSection);
        });
    other.join();
    return bEntered;
}
