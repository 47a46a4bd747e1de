/*
 * Unpacks an archive entry and gives out its data after checking them against the size and CRC of
 * the central directory, mSums; the local header's sums are not consulted here. UnpackEntry
 * inflates a deflated entry and otherwise reads the stored bytes as they are, and both paths meet
 * in the same two checks. Inflate feeds zlib one chunk of the file at a time, while the unpacked
 * data get their whole memory up front, sized by the directory's declaration.
 */
#include "ZipUnpacking.h"

#include <algorithm>
#include <new>

#include <zlib.h>

#include "OdxError.h"
#include "VArchiveFile.h"

namespace
{

const std::uint64_t kChunkBytes = 65536;
// The stream counts its room in a 32-bit uInt, so a larger std::size_t would be cut short by the
// cast in Inflate.
const std::size_t kLargestStep = 1u << 30; // what zlib takes at once

[[noreturn]] void Refuse(const VZipEntry& entry, const std::string& problem)
{
    throw VOdxError{entry.mName, "", problem};
}

// Ends the inflation when unpacking ends, also by an exception.
class VInflation
{
public:
    VInflation()
    {
        // Raw deflate data, as zip entries hold them, with the largest window.
        if (inflateInit2(&mStream, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
    }
    ~VInflation() { inflateEnd(&mStream); }
    VInflation(const VInflation&) = delete;
    VInflation& operator=(const VInflation&) = delete;

    z_stream& Stream() { return mStream; }

private:
    // Must start zeroed: inflateInit2 reads the allocator fields, and avail_in at 0 makes the
    // first pass of Inflate fetch a chunk.
    z_stream mStream{};
};

std::string Inflate(VArchiveFile& file, const VZipEntry& entry)
{
    // One byte of room more than declared tells of data that unpack to more.
    std::string text(static_cast<std::size_t>(entry.mSums.mBytes) + 1, '\0');
    VInflation inflation;
    z_stream& stream = inflation.Stream();
    std::string chunk;
    std::uint64_t at = entry.mDataOffset;
    std::uint64_t left = entry.mSums.mPackedBytes;
    std::size_t produced = 0;
    for (int status = Z_OK; status != Z_STREAM_END;)
    {
        // A new chunk is fetched once zlib has used up the last one; replacing it earlier would
        // lose input that next_in still points to.
        if (stream.avail_in == 0)
        {
            if (left == 0)
                Refuse(entry, "its compressed data end before they are complete; expected "
                              "deflated data of " +
                                  std::to_string(entry.mSums.mPackedBytes) + " bytes");
            const std::optional<std::string> next = file.Bytes(at, std::min(left, kChunkBytes));
            if (!next)
                Refuse(entry, "its compressed data run past the end of the archive; expected "
                              "data inside the archive");
            // Copied out because next ends with this block, while zlib goes on reading the bytes
            // in later passes.
            chunk = *next;
            at += chunk.size();
            left -= chunk.size();
            stream.next_in = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_in = static_cast<uInt>(chunk.size());
        }
        stream.next_out = reinterpret_cast<Bytef*>(text.data() + produced);
        stream.avail_out = static_cast<uInt>(std::min(text.size() - produced, kLargestStep));
        status = inflate(&stream, Z_NO_FLUSH);
        produced = static_cast<std::size_t>(reinterpret_cast<char*>(stream.next_out) - text.data());
        if (status == Z_MEM_ERROR)
            throw std::bad_alloc();
        // Z_BUF_ERROR means no progress for want of input or room, and the next pass supplies
        // either.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            Refuse(entry, std::string("its compressed data are damaged (") +
                              (stream.msg ? stream.msg : "no deflate data") +
                              "); expected deflated data");
        // With 100 bytes declared, text holds 101: 100 produced bytes pass here, the 101st is
        // refused. This also keeps room for the next pass.
        if (produced == text.size())
            Refuse(entry, "unpacks to more than the " + std::to_string(entry.mSums.mBytes) +
                              " bytes that the central directory declares; expected the "
                              "declared size");
    }
    // Input may be left over in the file or in the current chunk, so both are tested.
    if (left != 0 || stream.avail_in != 0)
        Refuse(entry, "its compressed data end before their compressed size of " +
                          std::to_string(entry.mSums.mPackedBytes) +
                          " bytes; expected the declared size");
    // Drops the spare byte; data shorter than declared are left to the size check in UnpackEntry.
    text.resize(produced);
    return text;
}

} // namespace

// crc32_z takes a std::size_t length, so large data need no splitting.
std::uint32_t ZipCrc(const std::string& data)
{
    return static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

std::string UnpackEntry(VArchiveFile& file, const VZipEntry& entry)
{
    std::string text;
    if (entry.mMethod == kDeflated)
        text = Inflate(file, entry);
    else if (std::optional<std::string> stored =
                 file.Bytes(entry.mDataOffset, entry.mSums.mPackedBytes))
        text = std::move(*stored);
    else
        Refuse(entry, "its data run past the end of the archive; expected data inside the archive");
    // For a stored entry this refuses a packed size that differs from the unpacked one.
    if (text.size() != entry.mSums.mBytes)
        Refuse(entry, "unpacks to " + std::to_string(text.size()) + " bytes, not the " +
                          std::to_string(entry.mSums.mBytes) +
                          " that the central directory declares; expected the declared size");
    if (ZipCrc(text) != entry.mSums.mCrc)
        Refuse(entry, "its data do not keep the CRC that the central directory declares; "
                      "expected the data that were packed");
    return text;
}
