// The POSIX stand-in of the Windows critical section. On Windows the real one is used.
#ifndef _WIN32

#include "Platform/HarwickWindows.h"

namespace
{

// Called with the mutex held, so that the bookkeeping is only ever touched by the owner.
void RecordEntry(LPCRITICAL_SECTION criticalSection)
{
    if (criticalSection->RecursionCount++ == 0)
        criticalSection->OwningThread = pthread_self();
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION criticalSection)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&criticalSection->Mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    criticalSection->RecursionCount = 0;
    criticalSection->OwningThread = pthread_t();
}

void DeleteCriticalSection(LPCRITICAL_SECTION criticalSection)
{
    pthread_mutex_destroy(&criticalSection->Mutex);
}

void EnterCriticalSection(LPCRITICAL_SECTION criticalSection)
{
    pthread_mutex_lock(&criticalSection->Mutex);
    RecordEntry(criticalSection);
}

void LeaveCriticalSection(LPCRITICAL_SECTION criticalSection)
{
    if (--criticalSection->RecursionCount == 0)
        criticalSection->OwningThread = pthread_t();
    pthread_mutex_unlock(&criticalSection->Mutex);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION criticalSection)
{
    if (pthread_mutex_trylock(&criticalSection->Mutex) != 0)
        return 0;
    RecordEntry(criticalSection);
    return 1;
}

#endif
