#include "SharedLibrary.h"

#ifdef _WIN32

#include <windows.h>

namespace SharedLibrary
{

void* Open(const std::string& absolutePath)
{
    return LoadLibraryA(absolutePath.c_str());
}

HarwickCreateComModuleFunction FindEntryPoint(void* handle)
{
    return reinterpret_cast<HarwickCreateComModuleFunction>(
        GetProcAddress(static_cast<HMODULE>(handle), HARWICK_COM_MODULE_ENTRY_POINT));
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
