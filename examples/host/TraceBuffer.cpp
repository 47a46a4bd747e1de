/*
 * Collects the library's log records in a string stream from construction to destruction.
 */
#include "TraceBuffer.h"

#include "LogSink/LogSinkControl.h"

VTraceBuffer::VTraceBuffer()
{
    InitializeLogging(mRecords);
}

VTraceBuffer::~VTraceBuffer()
{
    // Runs before mRecords is destroyed, so logging ends while its stream still exists.
    ShutdownLogging();
}

std::string VTraceBuffer::GetText() const
{
    return mRecords.str();
}
