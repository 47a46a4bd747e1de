// The POSIX stand-in of the Windows critical section. On Windows the real one is used.
#ifndef _WIN32

#include "Platform/HarwickWindows.h"

namespace
{

// Re-entry is counted here rather than by a recursive mutex, whose every lock costs as much again
// as a plain one. Only the owner writes the two fields, with the mutex held, and it clears them
// before it lets go, so another thread reads there any owner but itself.
bool IsHeldByCaller(CRITICAL_SECTION* pCriticalSection)
{
    if (__atomic_load_n(&pCriticalSection->RecursionCount, __ATOMIC_RELAXED) == 0)
        return false;
    pthread_t owner;
    __atomic_load(&pCriticalSection->OwningThread, &owner, __ATOMIC_RELAXED);
    return pthread_equal(owner, pthread_self()) != 0;
}

// Called with the mutex held.
void RecordFirstEntry(CRITICAL_SECTION* pCriticalSection)
{
    // Not const: clang's generic atomic store takes the value through a pointer to non-const.
    pthread_t self = pthread_self();
    __atomic_store(&pCriticalSection->OwningThread, &self, __ATOMIC_RELAXED);
    __atomic_store_n(&pCriticalSection->RecursionCount, 1, __ATOMIC_RELAXED);
}

void Reenter(CRITICAL_SECTION* pCriticalSection)
{
    __atomic_store_n(&pCriticalSection->RecursionCount, pCriticalSection->RecursionCount + 1,
                     __ATOMIC_RELAXED);
}

} // namespace

void InitializeCriticalSection(CRITICAL_SECTION* pCriticalSection)
{
    pthread_mutex_init(&pCriticalSection->Mutex, nullptr);
    pCriticalSection->RecursionCount = 0;
    pCriticalSection->OwningThread = pthread_t();
}

void DeleteCriticalSection(CRITICAL_SECTION* pCriticalSection)
{
    pthread_mutex_destroy(&pCriticalSection->Mutex);
}

void EnterCriticalSection(CRITICAL_SECTION* pCriticalSection)
{
    if (IsHeldByCaller(pCriticalSection))
    {
        Reenter(pCriticalSection);
        return;
    }
    pthread_mutex_lock(&pCriticalSection->Mutex);
    RecordFirstEntry(pCriticalSection);
}

void LeaveCriticalSection(CRITICAL_SECTION* pCriticalSection)
{
    const long remaining = pCriticalSection->RecursionCount - 1;
    if (remaining > 0)
    {
        __atomic_store_n(&pCriticalSection->RecursionCount, remaining, __ATOMIC_RELAXED);
        return;
    }
    pthread_t none = pthread_t();
    __atomic_store(&pCriticalSection->OwningThread, &none, __ATOMIC_RELAXED);
    __atomic_store_n(&pCriticalSection->RecursionCount, 0, __ATOMIC_RELAXED);
    pthread_mutex_unlock(&pCriticalSection->Mutex);
}

int TryEnterCriticalSection(CRITICAL_SECTION* pCriticalSection)
{
    if (IsHeldByCaller(pCriticalSection))
    {
        Reenter(pCriticalSection);
        return 1;
    }
    if (pthread_mutex_trylock(&pCriticalSection->Mutex) != 0)
        return 0;
    RecordFirstEntry(pCriticalSection);
    return 1;
}

#endif
