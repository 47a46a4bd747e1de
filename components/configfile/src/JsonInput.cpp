#include "JsonInput.h"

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
    std::size_t lineEnds = mLineEnds;
    std::size_t lastLineEnd = mLastLineEnd;
    if (lineEnds > 0 && lastLineEnd >= offset)
    {
        --lineEnds;
        lastLineEnd = mLineEndBefore;
    }
    const std::size_t lineStart = lineEnds > 0 ? lastLineEnd + 1 : 0;
    return "line " + std::to_string(lineEnds + 1) + ", column " +
           std::to_string(offset - lineStart + 1);
}

bool VJsonInput::AtEnd()
{
    if (mpNext == mpEnd)
        Refill();
    return mpNext == mpEnd;
}

void VJsonInput::Advance()
{
    if (*mpNext == '\n')
    {
        mLineEndBefore = mLastLineEnd;
        mLastLineEnd = mOffsetOfBegin + static_cast<std::size_t>(mpNext - mpBegin);
        ++mLineEnds;
    }
    ++mpNext;
}

void VJsonInput::Refill()
{
    // A terminal or a pipe may give more after an end of file; the text ends at the first.
    if (!mpFile || std::feof(mpFile))
        return;
    mOffsetOfBegin += static_cast<std::size_t>(mpEnd - mpBegin);
    const std::size_t count = std::fread(mBuffer.data(), 1, mBuffer.size(), mpFile);
    if (count == 0 && std::ferror(mpFile))
        throw VInputError{std::string("cannot be read: ") + std::strerror(errno)};
    if (mOffsetOfBegin + count > mMaxBytes)
        throw VInputError{"longer than " + std::to_string(mMaxBytes) +
                          " bytes, the limit for a JSON configuration; expected a shorter file or "
                          "a higher limit"};
    mpBegin = mBuffer.data();
    mpNext = mpBegin;
    mpEnd = mpBegin + count;
}
