/*
 * Feeds JSON bytes from a file or from text in memory and turns byte offsets into lines and
 * columns. When the bytes at hand run out, Refill first adds their line ends and length to the
 * running totals, then overwrites the buffer with the next piece. PlaceOf starts from those totals
 * and scans only the current piece.
 */
#include "JsonInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{

// Large enough that reading costs little next to parsing, small enough to matter to no one.
constexpr std::size_t kPieceBytes = 64 * 1024;

} // namespace

VJsonInput::VJsonInput(std::FILE* pFile, std::size_t maxBytes)
    : mpFile(pFile), mMaxBytes(maxBytes), mBuffer(kPieceBytes), mpBegin(mBuffer.data()),
      mpNext(mpBegin), mpEnd(mpBegin)
{
}

VJsonInput::VJsonInput(const std::string& text)
    : mpFile(nullptr), mMaxBytes(text.size()), mpBegin(text.data()), mpNext(mpBegin),
      mpEnd(mpBegin + text.size())
{
}

std::string VJsonInput::PlaceOf(std::size_t offset) const
{
    std::size_t lineEnds = mLineEndsBefore;
    std::size_t lineStart = mLineStartBefore;
    const std::size_t inPiece = offset > mOffsetOfBegin ? offset - mOffsetOfBegin : 0;
    const char* const pOffset =
        mpBegin + std::min(inPiece, static_cast<std::size_t>(mpEnd - mpBegin));
    for (const char* pByte = mpBegin; pByte < pOffset; ++pByte)
    {
        if (*pByte != '\n')
            continue;
        ++lineEnds;
        lineStart = mOffsetOfBegin + static_cast<std::size_t>(pByte - mpBegin) + 1;
    }
    return "line " + std::to_string(lineEnds + 1) + ", column " +
           std::to_string(offset - lineStart + 1);
}

bool VJsonInput::Refill()
{
    // A terminal or a pipe may give more after an end of file; the text ends at the first.
    if (!mpFile || std::feof(mpFile))
        return false;
    // Searching backwards gives the position just after the last line end, or mpBegin when the
    // piece has none; then the line began in an earlier piece and its saved start must stay.
    const char* const pLastLineStart =
        std::find(std::make_reverse_iterator(mpEnd), std::make_reverse_iterator(mpBegin), '\n')
            .base();
    mLineEndsBefore += static_cast<std::size_t>(std::count(mpBegin, mpEnd, '\n'));
    if (pLastLineStart != mpBegin)
        mLineStartBefore = mOffsetOfBegin + static_cast<std::size_t>(pLastLineStart - mpBegin);
    mOffsetOfBegin += static_cast<std::size_t>(mpEnd - mpBegin);
    const std::size_t count = std::fread(mBuffer.data(), 1, mBuffer.size(), mpFile);
    if (count == 0 && std::ferror(mpFile))
        throw VInputError{std::string("cannot be read: ") + std::strerror(errno)};
    // The offset already covers the earlier pieces, so a file of exactly mMaxBytes passes and one
    // byte more throws.
    if (mOffsetOfBegin + count > mMaxBytes)
        throw VInputError{"longer than " + std::to_string(mMaxBytes) +
                          " bytes, the limit for a JSON configuration; expected a shorter file or "
                          "a higher limit"};
    mpBegin = mBuffer.data();
    mpNext = mpBegin;
    mpEnd = mpBegin + count;
    return count > 0;
}
