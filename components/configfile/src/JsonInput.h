#pragma once

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// A problem of the input as a whole (it cannot be read, or it is too large), which has no place in
// the text; the file name is added by the caller that knows it.
struct VInputError
{
    std::string mProblem;
};

struct VFileCloser
{
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using VFile = std::unique_ptr<std::FILE, VFileCloser>;

// The bytes of a JSON text as the parser takes them, one at a time: from a file, read piece by
// piece so that the text is never held whole, or from memory. The lines of each piece are counted
// when the next is read, so that a refusal whose token the parser names only by its offset can be
// given its line and column. A file longer than its limit throws VInputError once the limit is
// passed, whatever kind of file it is.
class VJsonInput
{
public:
    VJsonInput(std::FILE* pFile, std::size_t maxBytes);
    explicit VJsonInput(const std::string& text);
    VJsonInput(const VJsonInput&) = delete;
    VJsonInput& operator=(const VJsonInput&) = delete;

    // What the parser walks; the end iterator is any iterator at the end of the text.
    class VIterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = const char&;

        explicit VIterator(VJsonInput* pInput) : mpInput(pInput) {}
        const char& operator*() const { return *mpInput->mpNext; }
        VIterator& operator++()
        {
            mpInput->Advance();
            return *this;
        }
        bool operator==(const VIterator& other) const { return AtEnd() == other.AtEnd(); }
        bool operator!=(const VIterator& other) const { return !(*this == other); }

    private:
        bool AtEnd() const { return !mpInput || mpInput->AtEnd(); }

        VJsonInput* mpInput;
    };

    VIterator begin() { return VIterator(this); }
    static VIterator end() { return VIterator(nullptr); }

    // "line 3, column 8" of the byte at the offset, which must lie in the piece at hand or on the
    // line that the piece begins with.
    std::string PlaceOf(std::size_t offset) const;

private:
    // Inline, since the parser asks for every byte.
    bool AtEnd() { return mpNext == mpEnd && !Refill(); }
    void Advance() { ++mpNext; }
    // Whether there are bytes at hand again.
    bool Refill();

    std::FILE* mpFile;
    std::size_t mMaxBytes;
    std::vector<char> mBuffer;
    // The bytes at hand: the piece of the file read last, or the whole text.
    const char* mpBegin;
    const char* mpNext;
    const char* mpEnd;
    std::size_t mOffsetOfBegin = 0;
    // Before the piece at hand: the count of line ends, and where the line the piece begins with
    // begins.
    std::size_t mLineEndsBefore = 0;
    std::size_t mLineStartBefore = 0;
};
