#pragma once

#include <string>

#include "ZipHeaders.h"

class VArchiveFile;

// An entry's data, stored or deflated, unpacked to exactly the size and CRC that the central
// directory declares; anything else is refused. Throws VOdxError.
std::string UnpackEntry(VArchiveFile& file, const VZipEntry& entry);

// The CRC-32 of zip archives.
std::uint32_t ZipCrc(const std::string& data);

const std::uint16_t kStored = 0;
const std::uint16_t kDeflated = 8;
