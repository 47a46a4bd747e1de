#include "FileOpening.h"

#include <cerrno>
#include <cstring>

VFile OpenForReading(const std::string& path)
{
    VFile pFile(std::fopen(path.c_str(), "rb"));
    if (!pFile)
        throw VInputError{std::string("cannot be opened: ") + std::strerror(errno)};
    return pFile;
}
