#pragma once

// Marks what the read-out library exports: the interfaces' tables and type information, which
// the modules and their readers must share.
#if defined(_WIN32)
#if defined(HARWICK_READOUT_BUILDING)
#define HARWICK_READOUT_API __declspec(dllexport)
#else
#define HARWICK_READOUT_API __declspec(dllimport)
#endif
#else
#define HARWICK_READOUT_API __attribute__((visibility("default")))
#endif
