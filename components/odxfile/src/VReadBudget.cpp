/*
 * Turns the number of XML bytes read into two limits, one of memory and one of steps, and words
 * the problem of running out of either. Both limits come from one formula, the size times a rate
 * but no less than a floor.
 */
#include "VReadBudget.h"

#include <algorithm>
#include <limits>

namespace
{

std::size_t Scaled(std::size_t xmlBytes, std::size_t perByte, std::size_t least)
{
    const std::size_t kMost = std::numeric_limits<std::size_t>::max();
    // Divides before it multiplies, so that the product cannot wrap: at 4 per byte, a size above
    // kMost / 4 gives kMost. perByte must not be zero.
    return std::max(least, xmlBytes > kMost / perByte ? kMost : xmlBytes * perByte);
}

std::string Problem(std::size_t limit, const char* unit, std::size_t perByte, std::size_t xmlBytes,
                    std::size_t least, const std::string& what)
{
    return "the reading runs out of its budget of " + std::to_string(limit) + " " + unit + " (" +
           std::to_string(perByte) + " for each of the " + std::to_string(xmlBytes) +
           " bytes of XML read, at least " + std::to_string(least) + ") with the " + what +
           "; expected ODX that makes less of its size";
}

} // namespace

VReadBudget::VReadBudget(std::size_t xmlBytes)
    : mXmlBytes(xmlBytes),
      mBytes(Scaled(xmlBytes, OdxLimits::kBudgetPerXmlByte, OdxLimits::kLeastBudget)),
      mSteps(Scaled(xmlBytes, OdxLimits::kStepsPerXmlByte, OdxLimits::kLeastSteps))
{
}

std::string VReadBudget::Exhausted(const std::string& what) const
{
    return Problem(Limit(), "bytes", OdxLimits::kBudgetPerXmlByte, mXmlBytes,
                   OdxLimits::kLeastBudget, what);
}

std::string VReadBudget::OutOfSteps(const std::string& what) const
{
    return Problem(StepLimit(), "steps", OdxLimits::kStepsPerXmlByte, mXmlBytes,
                   OdxLimits::kLeastSteps, what);
}
