#pragma once

#include <optional>
#include <string>

#include "LogSink/Log.h"
#include "NetworkSession.h"
#include "TraceLog.h"
#include "Utility/VException.h"

// The steps that up and request take alike around a network session.

// The directory to load modules from, or nothing after the reason was written to errors.
std::optional<std::string> ModuleDirectoryToUse(const std::string& given);

// "set-up failed: ..." with the library's records of the failure, to errors.
void ReportFailure(const char* step, const VException& exception, const VTraceLog& log);

// For --trace: every record to errors as it is written.
void EchoToStandardError(const char* file, unsigned long line, unsigned long mask, VLevel level,
                         const char* text);

// False after the failure was reported.
bool TearDown(INetworkSession& session, const VTraceLog& log);
