/*
 * Reports the two ways in which reading a list entry can fail, each at the source location handed
 * in by the container.
 */
#include "HarwickManager/HandleContainer.h"

#include "Utility/VFatalException.h"
#include "Utility/VInvalidArgumentException.h"

namespace HarwickManager
{
namespace HandleReports
{

void ThrowBeyondRange(const Reporting::VSourceLocation& location)
{
    // An index equal to the size already ends here: a list of three accepts 0 to 2.
    HARWICK_THROW_AT(location, VInvalidArgumentException(
                                   VInvalidArgumentException::eIndexOutOfRange,
                                   VYAString("Tried to access an element beyond the list range.")));
}

void FailOnNullEntry(const Reporting::VSourceLocation& location)
{
    HARWICK_FATAL_AT(location,
                     "NULL-Reference contained - OstrelLib ensures that this does not happen.");
}

} // namespace HandleReports
} // namespace HarwickManager
