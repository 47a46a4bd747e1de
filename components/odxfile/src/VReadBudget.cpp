#include "VReadBudget.h"

#include <algorithm>
#include <limits>

namespace
{

std::size_t BudgetFor(std::size_t xmlBytes)
{
    const std::size_t kMost = std::numeric_limits<std::size_t>::max();
    const std::size_t scaled = xmlBytes > kMost / OdxLimits::kBudgetPerXmlByte
                                   ? kMost
                                   : xmlBytes * OdxLimits::kBudgetPerXmlByte;
    return std::max(OdxLimits::kLeastBudget, scaled);
}

} // namespace

VReadBudget::VReadBudget(std::size_t xmlBytes)
    : mXmlBytes(xmlBytes), mAllowance(BudgetFor(xmlBytes))
{
}

std::string VReadBudget::Exhausted(const std::string& what) const
{
    return "the reading runs out of its budget of " + std::to_string(Limit()) + " bytes (" +
           std::to_string(OdxLimits::kBudgetPerXmlByte) + " for each of the " +
           std::to_string(mXmlBytes) + " bytes of XML read, at least " +
           std::to_string(OdxLimits::kLeastBudget) + ") with the " + what +
           "; expected ODX that makes less of its size";
}
