#include "DynamicComModuleLoader.h"

#include <filesystem>
#include <sstream>

#include "LogSink/Log.h"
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

// Any address inside this library tells where the library lies.
const char kInsideThisLibrary = 0;

// The builders report only that a module could not be loaded; the file, the directory and the
// system's reason are told here, before that.
void ReportLoadFailure(const std::string& name, const std::string& directory,
                       const std::string& failure)
{
    if (!LoggingIsInitialized())
        return;
    std::ostringstream text;
    text << "Com module " << name << " could not be loaded from "
         << (directory.empty() ? "no directory" : directory) << ": " << failure << '\n';
    Log(__FILE__, __LINE__, 0x80000000UL, VLevelError, text.str().c_str());
}

} // namespace

// Never destroyed, so that a host may unload modules from its own static destructors.
VDynamicComModuleLoader& VDynamicComModuleLoader::Instance()
{
    static VDynamicComModuleLoader* const pInstance = new VDynamicComModuleLoader;
    return *pInstance;
}

IComModule* VDynamicComModuleLoader::Load(const char* fileName)
{
    const std::string name = fileName ? fileName : "";
    std::string directory;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        directory = Directory();
    }
    std::string failure;
    IComModule* pModule = LoadFrom(directory, name, failure);
    if (!pModule)
        ReportLoadFailure(name, directory, failure);
    return pModule;
}

// A module whose entry point throws stays loaded: the exception may be the module's own and must
// be caught before its code goes away.
IComModule* VDynamicComModuleLoader::LoadFrom(const std::string& directory, const std::string& name,
                                              std::string& failure)
{
    if (!IsBareFileName(name))
    {
        failure = "not a bare file name";
        return nullptr;
    }
    if (directory.empty())
    {
        failure = "no module directory is set, and this library cannot tell where it lies";
        return nullptr;
    }
    const std::string path =
        (std::filesystem::u8path(directory) / std::filesystem::u8path(PlatformFileName(name)))
            .u8string();
    void* handle = SharedLibrary::Open(path);
    if (!handle)
    {
        failure = SharedLibrary::LastOpenError();
        return nullptr;
    }
    const HarwickCreateComModuleFunction createModule = SharedLibrary::FindEntryPoint(handle);
    IComModule* pModule = createModule ? createModule() : nullptr;
    if (!pModule)
    {
        SharedLibrary::Close(handle);
        failure = createModule ? path + ": its entry point made no module"
                               : path + ": no entry point " HARWICK_COM_MODULE_ENTRY_POINT;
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
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mCallsInside > 0)
        {
            mClosing.push_back(handle);
            return;
        }
    }
    SharedLibrary::Close(handle);
}

void VDynamicComModuleLoader::EnterCall()
{
    std::lock_guard<std::mutex> lock(mMutex);
    ++mCallsInside;
}

void VDynamicComModuleLoader::LeaveCall()
{
    std::vector<void*> closing;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (--mCallsInside == 0)
            closing.swap(mClosing);
    }
    for (void* handle : closing)
        SharedLibrary::Close(handle);
}

VComModuleCall::VComModuleCall()
{
    VDynamicComModuleLoader::Instance().EnterCall();
}

VComModuleCall::~VComModuleCall()
{
    VDynamicComModuleLoader::Instance().LeaveCall();
}

// A relative directory is resolved once, here, so that a later change of the current directory
// cannot change where modules come from. Paths are kept in UTF-8 on every platform.
void VDynamicComModuleLoader::SetDirectory(const char* directory)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mbDirectoryChosen = directory && *directory;
    mDirectory = mbDirectoryChosen
                     ? std::filesystem::absolute(std::filesystem::u8path(directory)).u8string()
                     : std::string();
}

const char* VDynamicComModuleLoader::GetDirectory()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return Directory().c_str();
}

// The tree's directory is looked up when first needed, not when the library is loaded.
const std::string& VDynamicComModuleLoader::Directory()
{
    if (!mbDirectoryChosen)
    {
        mDirectory =
            ComModuleDirectoryOfTree(SharedLibrary::PathOfBinaryHolding(&kInsideThisLibrary));
        mbDirectoryChosen = true;
    }
    return mDirectory;
}
