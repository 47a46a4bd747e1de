#pragma once

#include <cstddef>
#include <string>

#include "OdxLimits.h"

// The one budget of a reading, which grows with the bytes of XML read: the memory it may make,
// max(kLeastBudget, kBudgetPerXmlByte × the bytes; tree nodes, index records, the values read and
// every copy of them, resources and memberships) and the steps it may take, max(kLeastSteps,
// kStepsPerXmlByte × the bytes; the layers walked, the settings and excluded names looked at).
class VReadBudget
{
public:
    explicit VReadBudget(std::size_t xmlBytes);

    // Whether the amount is left; it is taken if so.
    bool Take(std::size_t bytes) { return mBytes.Take(bytes); }
    bool TakeSteps(std::size_t steps) { return mSteps.Take(steps); }

    std::size_t XmlBytes() const { return mXmlBytes; }
    std::size_t Limit() const { return mBytes.Limit(); }
    std::size_t Spent() const { return mBytes.Limit() - mBytes.Left(); }
    std::size_t StepLimit() const { return mSteps.Limit(); }
    std::size_t Steps() const { return mSteps.Limit() - mSteps.Left(); }
    // The problem of running out of its memory or its steps with what was being made or walked,
    // such as "parameter values".
    std::string Exhausted(const std::string& what) const;
    std::string OutOfSteps(const std::string& what) const;

private:
    std::size_t mXmlBytes;
    VAllowance mBytes;
    VAllowance mSteps;
};
