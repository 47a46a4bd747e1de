// The POSIX stand-in of the Windows critical section. On Windows the real one is used.
#ifndef _WIN32

#include "Platform/HarwickWindows.h"

namespace
{

// Re-entry is counted here rather than by a recursive mutex, whose every lock costs as much again
// as a plain one. Only the owner writes the two fields, with the mutex held, and it clears them
// before it lets go, so another thread reads there any owner but itself.
bool IsHeldByCaller(LPCRITICAL_SECTION criticalSection)
{
    if (__atomic_load_n(&criticalSection->RecursionCount, __ATOMIC_RELAXED) == 0)
        return false;
    pthread_t owner;
    __atomic_load(&criticalSection->OwningThread, &owner, __ATOMIC_RELAXED);
    return pthread_equal(owner, pthread_self()) != 0;
}

// Called with the mutex held.
void RecordFirstEntry(LPCRITICAL_SECTION criticalSection)
{
    // Not const: clang's generic atomic store takes the value through a pointer to non-const.
    pthread_t self = pthread_self();
    __atomic_store(&criticalSection->OwningThread, &self, __ATOMIC_RELAXED);
    __atomic_store_n(&criticalSection->RecursionCount, 1, __ATOMIC_RELAXED);
}

void Reenter(LPCRITICAL_SECTION criticalSection)
{
    __atomic_store_n(&criticalSection->RecursionCount, criticalSection->RecursionCount + 1,
                     __ATOMIC_RELAXED);
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION criticalSection)
{
    pthread_mutex_init(&criticalSection->Mutex, nullptr);
    criticalSection->RecursionCount = 0;
    criticalSection->OwningThread = pthread_t();
}

void DeleteCriticalSection(LPCRITICAL_SECTION criticalSection)
{
    pthread_mutex_destroy(&criticalSection->Mutex);
}

void EnterCriticalSection(LPCRITICAL_SECTION criticalSection)
{
    if (IsHeldByCaller(criticalSection))
    {
        Reenter(criticalSection);
        return;
    }
    pthread_mutex_lock(&criticalSection->Mutex);
    RecordFirstEntry(criticalSection);
}

void LeaveCriticalSection(LPCRITICAL_SECTION criticalSection)
{
    const long remaining = criticalSection->RecursionCount - 1;
    if (remaining > 0)
    {
        __atomic_store_n(&criticalSection->RecursionCount, remaining, __ATOMIC_RELAXED);
        return;
    }
    pthread_t none = pthread_t();
    __atomic_store(&criticalSection->OwningThread, &none, __ATOMIC_RELAXED);
    __atomic_store_n(&criticalSection->RecursionCount, 0, __ATOMIC_RELAXED);
    pthread_mutex_unlock(&criticalSection->Mutex);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION criticalSection)
{
    if (IsHeldByCaller(criticalSection))
    {
        Reenter(criticalSection);
        return 1;
    }
    if (pthread_mutex_trylock(&criticalSection->Mutex) != 0)
        return 0;
    RecordFirstEntry(criticalSection);
    return 1;
}

#endif
