/* Defines HARWICK_ADDRESS_SANITIZER when the address sanitizer instruments this build: gcc says so
   with a macro, clang through __has_feature. For C and C++ tests alike. */
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HARWICK_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(HARWICK_ADDRESS_SANITIZER)
#define HARWICK_ADDRESS_SANITIZER 1
#endif
