#pragma once

#include <ostream>

#include "LogSink/Log.h"

/// What LoggingIsInitialized and Log reach.
class ILogSink
{
public:
    virtual ~ILogSink();
    /// Whether records are written; LoggingIsInitialized answers it.
    virtual bool IsInitialized() = 0;
    /// Writes one record of the source file and line, the mask and level and the text, which
    /// live only during the call; Log calls it, from any thread.
    virtual void Write(const char* file, unsigned long line, unsigned long mask, VLevel level,
                       const char* text) = 0;
};

/// Null restores the standard sink. Returns the one replaced.
ILogSink* SetLogSink(ILogSink* pSink);

/// The standard sink drops records until it is initialised; then it writes each one, as
/// "file(line) [level] text", to the destination, which must outlive the logging.
void InitializeLogging(std::ostream& destination);
void InitializeLogging(); ///< to standard error
void ShutdownLogging();
