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
