// Tests of paths that abandon what they built, on purpose, say so with this guard: allocations
// made while it lives are not reported as leaks.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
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
