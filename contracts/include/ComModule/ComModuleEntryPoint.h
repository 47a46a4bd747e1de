#pragma once

#include "ComModule/IComModule.h"

// The one function a com module file exports. The loader calls it once per load and deletes the
// module it returns before the file is unloaded.
#define HARWICK_COM_MODULE_ENTRY_POINT "HarwickCreateComModule"

extern "C" typedef IComModule* (*HarwickCreateComModuleFunction)();
