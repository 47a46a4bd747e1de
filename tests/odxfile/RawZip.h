#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One stored entry of a zip archive written byte by byte, in the shapes that no zip library
// writes: headers that disagree, data that overlap or run past the end, names given twice, links.
struct VRawEntry
{
    std::string mName;
    std::string mData;
    std::optional<std::string> mLocalName;    // none: the name
    std::string mCentralExtra;                // extra fields of the central directory
    std::uint32_t mUnixMode = 0;              // file type and permissions; 0: no system's
    std::optional<std::size_t> mSharesDataOf; // the index of an earlier entry whose data it uses
    std::optional<std::uint32_t> mCompressedSize; // none: the data's size
};

// The archive's bytes.
std::string RawZip(const std::vector<VRawEntry>& entries);

// An Info-ZIP Unicode path field that names the entry of the own name by name.
std::string UnicodePathField(const std::string& ownName, const std::string& name);
