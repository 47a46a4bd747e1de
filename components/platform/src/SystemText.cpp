#include "Platform/SystemText.h"

#ifdef _WIN32

#include <memory>

#include "Platform/HarwickWindows.h"
#include "Platform/WideText.h"

#include <shellapi.h>

namespace
{

struct VLocalFree
{
    void operator()(wchar_t** pArguments) const { LocalFree(pArguments); }
};

} // namespace

std::filesystem::path PathFromUtf8(const std::string& utf8Path)
{
    return std::filesystem::path(WidenUtf8(utf8Path));
}

std::string Utf8FromPath(const std::filesystem::path& path)
{
    return NarrowToUtf8(path.native());
}

// The C runtime splits the same command line by the same rules, but into the ANSI code page, in
// which a character it lacks is lost.
std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    int count = 0;
    const std::unique_ptr<wchar_t*, VLocalFree> pArguments(
        CommandLineToArgvW(GetCommandLineW(), &count));
    if (!pArguments)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int index = 0; index < count; ++index)
        arguments.push_back(NarrowToUtf8(pArguments.get()[index]));
    return arguments;
}

#else

std::filesystem::path PathFromUtf8(const std::string& utf8Path)
{
    return std::filesystem::path(utf8Path);
}

std::string Utf8FromPath(const std::filesystem::path& path)
{
    return path.string();
}

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

#endif
