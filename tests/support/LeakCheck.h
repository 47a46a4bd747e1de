// Tests of paths that abandon what they built, on purpose, say so with this guard: allocations
// made while it lives are not reported as leaks.
#pragma once

// gcc says so with a macro, clang through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HARWICK_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HARWICK_ADDRESS_SANITIZER 1
#endif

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
