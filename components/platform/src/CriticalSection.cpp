// The POSIX stand-in of the Windows critical section. On Windows the real one is used.
#ifndef _WIN32

#include "Platform/HarwickWindows.h"

namespace
{

// Called with the mutex held, so that the bookkeeping is only ever touched by the owner.
void RecordEntry(CRITICAL_SECTION* pCriticalSection)
{
    if (pCriticalSection->RecursionCount++ == 0)
        pCriticalSection->OwningThread = pthread_self();
}

} // namespace

void InitializeCriticalSection(CRITICAL_SECTION* pCriticalSection)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&pCriticalSection->Mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    pCriticalSection->RecursionCount = 0;
    pCriticalSection->OwningThread = pthread_t();
}

void DeleteCriticalSection(CRITICAL_SECTION* pCriticalSection)
{
    pthread_mutex_destroy(&pCriticalSection->Mutex);
}

void EnterCriticalSection(CRITICAL_SECTION* pCriticalSection)
{
    pthread_mutex_lock(&pCriticalSection->Mutex);
    RecordEntry(pCriticalSection);
}

void LeaveCriticalSection(CRITICAL_SECTION* pCriticalSection)
{
    if (--pCriticalSection->RecursionCount == 0)
        pCriticalSection->OwningThread = pthread_t();
    pthread_mutex_unlock(&pCriticalSection->Mutex);
}

int TryEnterCriticalSection(CRITICAL_SECTION* pCriticalSection)
{
    if (pthread_mutex_trylock(&pCriticalSection->Mutex) != 0)
        return 0;
    RecordEntry(pCriticalSection);
    return 1;
}

#endif
