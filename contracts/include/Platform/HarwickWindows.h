// The Windows critical sections the library relies on. On Windows they come from the Windows
// headers, fenced here so that every unit sees the same names; elsewhere a small portable layer
// stands in for them (components/platform), under the project's own names where Windows has
// none to lend.
#pragma once

#ifdef _WIN32

// Only the core of the Windows headers, and no min and max macros. The headers name the narrow
// and wide forms of some functions by one macro; GetMessage would rename VException::GetMessage in
// the units that see it and not in the others, so it is not left behind.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef GetMessage

#else

#include <pthread.h>

/// Re-entrant for its owning thread, as on Windows; the fields read as Windows' own.
struct VPortableCriticalSection
{
    pthread_mutex_t Mutex;  ///< the mutex behind the section
    long RecursionCount;    ///< how often the owning thread entered it
    pthread_t OwningThread; ///< the thread that holds it
};
typedef VPortableCriticalSection CRITICAL_SECTION;

void InitializeCriticalSection(CRITICAL_SECTION* pCriticalSection);
void DeleteCriticalSection(CRITICAL_SECTION* pCriticalSection);
void EnterCriticalSection(CRITICAL_SECTION* pCriticalSection);
void LeaveCriticalSection(CRITICAL_SECTION* pCriticalSection);
/// Nonzero when entered, as on Windows.
int TryEnterCriticalSection(CRITICAL_SECTION* pCriticalSection);

#endif
