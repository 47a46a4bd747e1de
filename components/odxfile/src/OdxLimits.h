#pragma once

#include <cstddef>

#include "OdxFile/VOdxFile.h"

// Bounds on what one reading of ODX data takes, so that no file makes it take much more memory or
// time than its size would; docs/configuration.md lists them.
namespace OdxLimits
{
const std::size_t kMebibyte = 1024u * 1024u;
const std::size_t kMaxArchiveEntries = 10000;
// The characters of a SHORT-NAME, as ODX has it.
const std::size_t kMaxNameLength = 128;

const std::size_t kBudgetPerXmlByte = VOdxReadCost::kBudgetPerXmlByte;
const std::size_t kLeastBudget = VOdxReadCost::kLeastBudget;

// What the reader's things cost against the budget, in bytes: a node of the parsed tree (an
// element, or a text between tags), an attribute, the bookkeeping of one entry of an index, and
// one step of a walk, which is time rather than memory but is bounded the same way.
const std::size_t kNodeCost = 64;
const std::size_t kAttributeCost = 40;
const std::size_t kIndexEntryCost = 32;
const std::size_t kStepCost = 8;
// A layer walked on the way from an ECU or group to its protocol: its copies in the mapping (by
// protocol, as parameter layers) and the lookups of its parents, references and kind, which take
// far longer than making as many bytes would.
const std::size_t kVisitCost = 1024;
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
