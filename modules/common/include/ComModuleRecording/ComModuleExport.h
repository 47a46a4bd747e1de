#pragma once

#include "ComModule/ComModuleEntryPoint.h"

// The one symbol a module file exports; everything else of a module stays its own.
#if defined(_WIN32)
#define HARWICK_COM_MODULE_EXPORT __declspec(dllexport)
#else
#define HARWICK_COM_MODULE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" HARWICK_COM_MODULE_EXPORT IComModule* HarwickCreateComModule();
