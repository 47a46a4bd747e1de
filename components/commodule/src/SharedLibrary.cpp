#include "SharedLibrary.h"

#ifdef _WIN32

#include <filesystem>

#include "Platform/HarwickWindows.h"
#include "Platform/WideText.h"

namespace
{

// Any address inside this library tells where the library lies.
const char kInsideThisLibrary = 0;

// The folder of this library's own file, where the library's other files lie too; empty when
// Windows does not tell.
std::wstring LibraryFolder()
{
    HMODULE library = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&kInsideThisLibrary), &library))
        return std::wstring();
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(library, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        return std::wstring();
    return std::filesystem::path(path).parent_path().native();
}

// A folder the loader searches while this lives; the search path is the whole process's, so the
// folder stays on it no longer than one load. The load's error is left for the caller to read.
class VDllSearchFolder
{
public:
    explicit VDllSearchFolder(const std::wstring& folder)
        : mCookie(folder.empty() ? nullptr : AddDllDirectory(folder.c_str()))
    {
    }
    ~VDllSearchFolder()
    {
        if (!mCookie)
            return;
        const DWORD error = GetLastError();
        RemoveDllDirectory(mCookie);
        SetLastError(error);
    }
    VDllSearchFolder(const VDllSearchFolder&) = delete;
    VDllSearchFolder& operator=(const VDllSearchFolder&) = delete;

private:
    DLL_DIRECTORY_COOKIE mCookie;
};

} // namespace

namespace SharedLibrary
{

// The module's own libraries are looked for beside it, beside this library (whose files a module
// links against, and which a host that loads the library from elsewhere does not have beside its
// program), beside the program and in the system folder; never in the current directory or along
// PATH.
void* Open(const std::string& absolutePath)
{
    const VDllSearchFolder libraryFolder(LibraryFolder());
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

std::string LastOpenError()
{
    const DWORD error = GetLastError();
    wchar_t* pText = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&pText), 0, nullptr);
    std::wstring text = length ? std::wstring(pText, length) : std::wstring();
    LocalFree(pText);
    // The system's text ends in a line break.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return "error " + std::to_string(error) + (text.empty() ? "" : ": " + NarrowToUtf8(text));
}

std::string PathOfBinaryHolding(const void* pAddress)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(pAddress), &module))
        return "";
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        return "";
    return NarrowToUtf8(std::wstring(path, length));
}

} // namespace SharedLibrary

#else

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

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

// dlerror names the file and the reason ("cannot open shared object file: No such file or
// directory", an unresolved symbol, a wrong architecture).
std::string LastOpenError()
{
    const char* text = dlerror();
    return text ? text : "unknown reason";
}

std::string PathOfBinaryHolding(const void* pAddress)
{
    Dl_info info{};
    if (dladdr(pAddress, &info) == 0 || !info.dli_fname)
        return "";
    // A relative name is the one the binary was loaded by; resolve it before the current
    // directory changes.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(info.dli_fname, error);
    return error ? "" : path.string();
}

} // namespace SharedLibrary

#endif
