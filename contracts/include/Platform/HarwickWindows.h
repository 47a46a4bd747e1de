// The few Windows pieces the library relies on. On Windows they come from the Windows SDK and the
// C runtime; elsewhere a small portable layer stands in for them (components/platform).
#pragma once

#ifdef _WIN32

#include <assert.h>
#include <windows.h>

#else

#include <pthread.h>

typedef int BOOL;

// Re-entrant for its owning thread, as on Windows.
typedef struct _CRITICAL_SECTION
{
    pthread_mutex_t Mutex;
    long RecursionCount;
    pthread_t OwningThread;
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION criticalSection);
void DeleteCriticalSection(LPCRITICAL_SECTION criticalSection);
void EnterCriticalSection(LPCRITICAL_SECTION criticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION criticalSection);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION criticalSection);

// The C runtime's assertion report.
extern "C" void _wassert(const wchar_t* message, const wchar_t* file, unsigned line);

#endif
