#pragma once

#include <cstddef>

// Bounds on what one reading of ODX data takes, so that no file makes it take much more memory or
// time than its size would; docs/configuration.md lists them.
namespace OdxLimits
{
const std::size_t kMebibyte = 1024u * 1024u;
// The text of all files read: the catalogue and the ODX files.
const std::size_t kMaxTextBytes = 32u * kMebibyte;
const std::size_t kMaxArchiveEntries = 10000;
// What the entries read from an archive unpack to, as times the archive's size: more is a bomb.
const std::size_t kMaxUnpackRatio = 100;
// The elements and attributes of all files, counted before the files are parsed into trees.
const std::size_t kMaxElements = 500000;
const std::size_t kMaxAttributes = 500000;
// The parameter values made from the files: every ECU and group has copies of its own.
const std::size_t kMaxValueBytes = 16u * kMebibyte;
// The characters of a SHORT-NAME, as ODX has it.
const std::size_t kMaxNameLength = 128;
} // namespace OdxLimits

// What is left of a bound as it is taken from.
class VAllowance
{
public:
    explicit VAllowance(std::size_t limit) : mLimit(limit), mLeft(limit) {}

    // Whether the amount is left; it is taken if so.
    bool Take(std::size_t amount)
    {
        if (amount > mLeft)
            return false;
        mLeft -= amount;
        return true;
    }

    std::size_t Left() const { return mLeft; }
    std::size_t Limit() const { return mLimit; }

private:
    std::size_t mLimit;
    std::size_t mLeft;
};

// The elements and attributes that the documents of one reading may have together.
struct VMarkupAllowance
{
    VAllowance mElements{OdxLimits::kMaxElements};
    VAllowance mAttributes{OdxLimits::kMaxAttributes};
};
