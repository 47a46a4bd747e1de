// Tests of paths that abandon what they built, on purpose, say so with this guard: allocations
// made while it lives are not reported as leaks.
#pragma once

#include "AddressSanitizer.h"

#if defined(HARWICK_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
using VScopedLeakCheckDisabler = __lsan::ScopedDisabler;
#else
class VScopedLeakCheckDisabler
{
public:
    VScopedLeakCheckDisabler() {}
    ~VScopedLeakCheckDisabler() {}
};
#endif

// Whether the leak checker finds memory that nothing reaches any more; always false without it.
inline bool LeaksFound()
{
#if defined(HARWICK_ADDRESS_SANITIZER)
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}
