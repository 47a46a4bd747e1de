#include "BinaryLocation.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

std::string ExecutablePath()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "" : executable.string();
}

std::string BinaryPathOf(const void* pAddress)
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
