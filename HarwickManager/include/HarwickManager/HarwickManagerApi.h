#pragma once

// Marks what the shared library exports; everything else stays hidden.
#if defined(_WIN32)
#if defined(HARWICKMANAGER_BUILDING)
#define HARWICKMANAGER_API __declspec(dllexport)
#else
#define HARWICKMANAGER_API __declspec(dllimport)
#endif
#else
#define HARWICKMANAGER_API __attribute__((visibility("default")))
#endif
