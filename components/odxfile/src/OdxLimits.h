#pragma once

#include <cstddef>

#include "OdxFile/VOdxFile.h"

// Bounds on what one reading of ODX data takes, so that no file makes it take much more memory or
// time than its size would; docs/configuration.md lists them.
namespace OdxLimits
{
const std::size_t kMebibyte = 1024u * 1024u;
const std::size_t kMaxArchiveEntries = 10000;
// What the entries read from an archive unpack to, as times the archive's size: more is a bomb.
const std::size_t kMaxUnpackRatio = 100;
// The characters of a SHORT-NAME, as ODX has it.
const std::size_t kMaxNameLength = 128;

const std::size_t kBudgetPerXmlByte = VOdxReadCost::kBudgetPerXmlByte;
const std::size_t kLeastBudget = VOdxReadCost::kLeastBudget;

// The steps a reading may take for each byte of XML it reads, and whatever it reads, so that its
// time grows with its input alone.
const std::size_t kStepsPerXmlByte = VOdxReadCost::kStepsPerXmlByte;
const std::size_t kLeastSteps = VOdxReadCost::kLeastSteps;

// What the reader's things cost, in bytes: a node of the parsed tree (an element, or a text between
// tags), an attribute, and the bookkeeping of one entry of an index.
const std::size_t kNodeCost = 64;
const std::size_t kAttributeCost = 40;
const std::size_t kIndexEntryCost = 32;
// In steps: a layer walked on the way from an ECU or group to its protocol, with its copies in the
// mapping and the lookups of its parents, references and kind.
const std::size_t kVisitSteps = 16;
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
