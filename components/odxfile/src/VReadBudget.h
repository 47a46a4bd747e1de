#pragma once

#include <cstddef>
#include <string>

#include "OdxLimits.h"

// The one budget of a reading: max(kLeastBudget, kBudgetPerXmlByte × the bytes of XML read), from
// which everything the reader makes is taken (tree nodes, index records, parameter copies, group
// memberships, the steps of its walks), so that the memory and time of a reading grow with its
// input and with nothing else.
class VReadBudget
{
public:
    explicit VReadBudget(std::size_t xmlBytes);

    // Whether the amount is left; it is taken if so.
    bool Take(std::size_t amount) { return mAllowance.Take(amount); }

    std::size_t XmlBytes() const { return mXmlBytes; }
    std::size_t Limit() const { return mAllowance.Limit(); }
    std::size_t Spent() const { return mAllowance.Limit() - mAllowance.Left(); }
    // The problem of running out of it with what was being made, such as "parameter values".
    std::string Exhausted(const std::string& what) const;

private:
    std::size_t mXmlBytes;
    VAllowance mAllowance;
};
