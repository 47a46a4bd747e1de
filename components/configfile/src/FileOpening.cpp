/*
 * Opens a file for reading its bytes, after a check by path that turns away a regular file over
 * the limit.
 */
#include "FileOpening.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Platform/SystemText.h"
#ifdef _WIN32
#include "Platform/WideText.h"
#endif

namespace
{

// Windows' narrow file calls read a path in the ANSI code page.
#ifdef _WIN32
std::FILE* OpenFile(const std::string& path)
{
    return _wfopen(WidenUtf8(path).c_str(), L"rb");
}
#else
std::FILE* OpenFile(const std::string& path)
{
    return std::fopen(path.c_str(), "rb");
}
#endif

void RefuseLongFile(const std::string& path, std::size_t maxBytes)
{
    std::error_code error;
    // A path that does not exist or cannot be examined also returns here, so that the opening that
    // follows reports the system's reason.
    if (!std::filesystem::is_regular_file(PathFromUtf8(path), error))
        return;
    const std::uintmax_t bytes = std::filesystem::file_size(PathFromUtf8(path), error);
    // A file of exactly maxBytes passes. If the size cannot be told, the file is not refused here.
    if (!error && bytes > maxBytes)
        throw VInputError{std::to_string(bytes) + " bytes long, longer than " +
                          std::to_string(maxBytes) +
                          " bytes, the limit for a JSON configuration; expected a shorter file or "
                          "a higher limit"};
}

} // namespace

VFile OpenForReading(const std::string& path, std::size_t maxBytes)
{
    RefuseLongFile(path, maxBytes);
    VFile pFile(OpenFile(path));
    if (!pFile)
        throw VInputError{std::string("cannot be opened: ") + std::strerror(errno)};
    return pFile;
}
