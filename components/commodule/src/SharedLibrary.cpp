#include "SharedLibrary.h"

#ifdef _WIN32

#include "Platform/HarwickWindows.h"
#include "Platform/WideText.h"

namespace SharedLibrary
{

// The module's own libraries are looked for beside it, beside the program and in the system
// folder, never in the current directory or along PATH.
void* Open(const std::string& absolutePath)
{
    return LoadLibraryExW(WidenUtf8(absolutePath).c_str(), nullptr,
                          LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

// FARPROC stands for any function; the generic function type in between says that the entry
// point's own type is restored, not changed.
HarwickCreateComModuleFunction FindEntryPoint(void* handle)
{
    const FARPROC entryPoint =
        GetProcAddress(static_cast<HMODULE>(handle), HARWICK_COM_MODULE_ENTRY_POINT);
    return reinterpret_cast<HarwickCreateComModuleFunction>(
        reinterpret_cast<void (*)()>(entryPoint));
}

void Close(void* handle)
{
    FreeLibrary(static_cast<HMODULE>(handle));
}

} // namespace SharedLibrary

#else

#include <dlfcn.h>

namespace SharedLibrary
{

// RTLD_LOCAL keeps one module's symbols from resolving another's.
void* Open(const std::string& absolutePath)
{
    return dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

HarwickCreateComModuleFunction FindEntryPoint(void* handle)
{
    return reinterpret_cast<HarwickCreateComModuleFunction>(
        dlsym(handle, HARWICK_COM_MODULE_ENTRY_POINT));
}

void Close(void* handle)
{
    dlclose(handle);
}

} // namespace SharedLibrary

#endif
