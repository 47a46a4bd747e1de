#include "DynamicComModuleLoader.h"

#include <filesystem>

#include "SharedLibrary.h"

namespace
{

bool IsBareFileName(const std::string& name)
{
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\:") == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Com module files carry the Windows name; elsewhere the same module is built as "Name.so".
std::string PlatformFileName(const std::string& name)
{
#ifdef _WIN32
    return name;
#else
    const std::string windowsSuffix = ".dll";
    if (name.size() <= windowsSuffix.size() ||
        name.compare(name.size() - windowsSuffix.size(), windowsSuffix.size(), windowsSuffix) != 0)
        return name;
    return name.substr(0, name.size() - windowsSuffix.size()) + ".so";
#endif
}

} // namespace

// Never destroyed, so that a host may unload modules from its own static destructors.
VDynamicComModuleLoader& VDynamicComModuleLoader::Instance()
{
    static VDynamicComModuleLoader* const pInstance = new VDynamicComModuleLoader;
    return *pInstance;
}

// A module whose entry point throws stays loaded: the exception may be the module's own and must
// be caught before its code goes away.
IComModule* VDynamicComModuleLoader::Load(const char* fileName)
{
    const std::string path = PathOf(fileName);
    if (path.empty())
        return nullptr;
    void* handle = SharedLibrary::Open(path);
    if (!handle)
        return nullptr;
    const HarwickCreateComModuleFunction createModule = SharedLibrary::FindEntryPoint(handle);
    IComModule* pModule = createModule ? createModule() : nullptr;
    if (!pModule)
    {
        SharedLibrary::Close(handle);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mHandles[pModule] = handle;
    return pModule;
}

void VDynamicComModuleLoader::Unload(IComModule* pModule)
{
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto found = mHandles.find(pModule);
        if (found == mHandles.end())
            return;
        handle = found->second;
        mHandles.erase(found);
    }
    delete pModule;
    SharedLibrary::Close(handle);
}

// A relative directory is resolved once, here, so that a later change of the current directory
// cannot change where modules come from. Paths are kept in UTF-8 on every platform.
void VDynamicComModuleLoader::SetDirectory(const char* directory)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mDirectory.clear();
    if (directory && *directory)
        mDirectory = std::filesystem::absolute(std::filesystem::u8path(directory)).u8string();
}

const char* VDynamicComModuleLoader::GetDirectory()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mDirectory.c_str();
}

std::string VDynamicComModuleLoader::PathOf(const char* fileName)
{
    const std::string name = fileName ? fileName : "";
    std::lock_guard<std::mutex> lock(mMutex);
    if (mDirectory.empty() || !IsBareFileName(name))
        return std::string();
    return (std::filesystem::u8path(mDirectory) / std::filesystem::u8path(PlatformFileName(name)))
        .u8string();
}
