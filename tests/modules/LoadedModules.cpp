#include "LoadedModules.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

bool IsModuleLoaded(const std::string& directory, const std::string& moduleName)
{
#ifdef _WIN32
    // A module is known to the process by its file name.
    (void)directory;
    return GetModuleHandleA((moduleName + ".dll").c_str()) != nullptr;
#else
    const std::string path = directory + "/" + moduleName + ".so";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
#endif
}
