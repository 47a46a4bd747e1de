#pragma once

#include "Platform/HarwickWindows.h"

/// Scoped entry of a critical section: entered by the constructor, left by the destructor.
class VGuard
{
public:
    /// Enters pCriticalSection, which must outlive the guard.
    explicit VGuard(CRITICAL_SECTION* pCriticalSection);
    virtual ~VGuard();

    VGuard(const VGuard&) = delete;
    VGuard& operator=(const VGuard&) = delete;

private:
    CRITICAL_SECTION* mpCriticalSection;
};
