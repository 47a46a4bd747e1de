#include "FileOpening.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Platform/SystemText.h"

namespace
{

void RefuseLongFile(const std::string& path, std::size_t maxBytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(PathFromUtf8(path), error))
        return;
    const std::uintmax_t bytes = std::filesystem::file_size(PathFromUtf8(path), error);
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
    VFile pFile(OpenStdioFile(path, "rb"));
    if (!pFile)
        throw VInputError{std::string("cannot be opened: ") + std::strerror(errno)};
    return pFile;
}
