/*
 * Opens an archive once, measures it, and serves byte ranges of that same stream after checking
 * each against the measured size.
 */
#include "VArchiveFile.h"

#include "OdxError.h"
#include "Platform/SystemText.h"

VArchiveFile::VArchiveFile(const std::string& path) : mFile(PathFromUtf8(path), std::ios::binary)
{
    mFile.seekg(0, std::ios::end);
    const std::streamoff size = mFile.tellg();
    if (!mFile || size < 0)
        throw VOdxError{"", "", "cannot be opened"};
    mSize = static_cast<std::uint64_t>(size);
}

std::optional<std::string> VArchiveFile::Bytes(std::uint64_t offset, std::uint64_t length)
{
    // Compared by subtraction, since offset + length could wrap round and pass the check.
    if (offset > mSize || length > mSize - offset)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    mFile.seekg(static_cast<std::streamoff>(offset));
    if (!mFile.read(bytes.data(), static_cast<std::streamsize>(length)))
    {
        // Without this the failed state would stay and make later reads fail too.
        mFile.clear();
        return std::nullopt;
    }
    return bytes;
}
