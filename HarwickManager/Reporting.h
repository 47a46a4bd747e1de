// Trace records, fatal errors and assertions, shared by every source of the library.
#pragma once

#include <sstream>

#include "LogSink/Log.h"
#include "Utility/VFatalException.h"
#include "Utility/VYAString.h"

namespace HarwickManager
{
namespace Reporting
{

const unsigned long kTraceMask = 0x80000000UL;

// Raises the C runtime's assertion report with the condition as the original platform's
// preprocessor expands it, so that the report reads the same on every compiler.
void ReportFailedAssertion(const char* condition, const char* file, unsigned line);

} // namespace Reporting
} // namespace HarwickManager

// The message is a chain of stream insertions. It is formatted even when the sink drops it.
#define HARWICK_TRACE(level, message)                                                              \
    do                                                                                             \
    {                                                                                              \
        std::ostringstream harwickTraceStream;                                                     \
        harwickTraceStream << message;                                                             \
        if (LoggingIsInitialized())                                                                \
        {                                                                                          \
            harwickTraceStream << std::endl;                                                       \
            Log(__FILE__, __LINE__, ::HarwickManager::Reporting::kTraceMask, level,                \
                harwickTraceStream.str().c_str());                                                 \
        }                                                                                          \
    } while (false)

#define HARWICK_THROW(exception)                                                                   \
    do                                                                                             \
    {                                                                                              \
        const auto& harwickException = (exception);                                                \
        HARWICK_TRACE(VLevelError, "Ex thrown: " << harwickException.GetMessage().c_str());        \
        throw harwickException;                                                                    \
    } while (false)

#define HARWICK_FATAL(message) HARWICK_THROW(VFatalException(VYAString(message)))

#define HARWICK_ASSERT(condition)                                                                  \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            HARWICK_TRACE(VLevelError, #condition);                                                \
            ::HarwickManager::Reporting::ReportFailedAssertion(#condition, __FILE__, __LINE__);    \
        }                                                                                          \
    } while (false)
