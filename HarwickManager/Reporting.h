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

// Where a record says it was written. Code shared by several classes is handed the location of
// the class's own statement, so that each class's records carry its own source file.
struct VSourceLocation
{
    const char* mpFile;
    unsigned long mLine;
};

// Raises the C runtime's assertion report with the condition as the original platform's
// preprocessor expands it, so that the report reads the same on every compiler.
void ReportFailedAssertion(const char* condition, const char* file, unsigned line);

} // namespace Reporting
} // namespace HarwickManager

#define HARWICK_HERE (::HarwickManager::Reporting::VSourceLocation{__FILE__, __LINE__})

// The message is a chain of stream insertions. It is formatted even when the sink drops it.
#define HARWICK_TRACE_AT(location, level, message)                                                 \
    do                                                                                             \
    {                                                                                              \
        std::ostringstream harwickTraceStream;                                                     \
        harwickTraceStream << message;                                                             \
        if (LoggingIsInitialized())                                                                \
        {                                                                                          \
            harwickTraceStream << std::endl;                                                       \
            Log((location).mpFile, (location).mLine, ::HarwickManager::Reporting::kTraceMask,      \
                level, harwickTraceStream.str().c_str());                                          \
        }                                                                                          \
    } while (false)

#define HARWICK_THROW_AT(location, exception)                                                      \
    do                                                                                             \
    {                                                                                              \
        const auto& harwickException = (exception);                                                \
        HARWICK_TRACE_AT(location, VLevelError,                                                    \
                         "Ex thrown: " << harwickException.GetMessage().c_str());                  \
        throw harwickException;                                                                    \
    } while (false)

#define HARWICK_FATAL_AT(location, message)                                                        \
    HARWICK_THROW_AT(location, VFatalException(VYAString(message)))

// The condition's text is taken where the assertion is written, before any macro in it expands.
#define HARWICK_ASSERT_TEXT(location, condition, text)                                             \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            HARWICK_TRACE_AT(location, VLevelError, text);                                         \
            ::HarwickManager::Reporting::ReportFailedAssertion(                                    \
                text, (location).mpFile, static_cast<unsigned>((location).mLine));                 \
        }                                                                                          \
    } while (false)

#define HARWICK_ASSERT_AT(location, condition) HARWICK_ASSERT_TEXT(location, condition, #condition)

#define HARWICK_TRACE(level, message) HARWICK_TRACE_AT(HARWICK_HERE, level, message)
#define HARWICK_THROW(exception) HARWICK_THROW_AT(HARWICK_HERE, exception)
#define HARWICK_FATAL(message) HARWICK_FATAL_AT(HARWICK_HERE, message)
#define HARWICK_ASSERT(condition) HARWICK_ASSERT_TEXT(HARWICK_HERE, condition, #condition)
