#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The name of an entry as its two headers hold it, byte for byte: libzip gives the name of a
// Unicode path field instead where there is one, and other unpackers may not.
struct VEntryHeaders
{
    std::string mCentralName;
    // The rest is known only where the offset and the size are not in a zip64 field.
    std::optional<std::string> mLocalName;
    std::uint64_t mOffset = 0;
    std::uint64_t mBytes = 0; // the local header, the name, its extra fields and the data
};

// The entries in the central directory's order, or none if the archive's end record, central
// directory or local headers are not where the archive says they are.
std::optional<std::vector<VEntryHeaders>> ReadEntryHeaders(const std::string& path);
