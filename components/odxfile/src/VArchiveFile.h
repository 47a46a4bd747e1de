#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

// The bytes of an archive, from one opening of its file: what is checked and what is unpacked
// are the same bytes, even if the file is replaced while it is read. Throws VOdxError.
class VArchiveFile
{
public:
    explicit VArchiveFile(const std::string& path);

    std::uint64_t Size() const { return mSize; }
    // The bytes at the offset, or none where they would run past the end.
    std::optional<std::string> Bytes(std::uint64_t offset, std::uint64_t length);

private:
    std::ifstream mFile;
    std::uint64_t mSize = 0;
};
