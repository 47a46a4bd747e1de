#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BuilderOptions.h"
#include "ConfigLoading.h"
#include "HarwickManager/INetworkHandle.h"
#include "LogSink/Log.h"
#include "NetworkSession.h"
#include "TraceLog.h"
#include "Utility/VException.h"

// The steps that up and request take alike around a network session.

// What a command has read and chosen before it sets a network up.
struct VSetUpInputs
{
    VSubnetComParamConfigColl mConfig;
    EBuilderKind mBuilder;
    std::unique_ptr<INetworkSession> mpSession; // made for that builder, not yet set up
};

// Reads the configuration, takes the builder and loads modules from the directory given (or the
// one next to the tool). Nothing after the reason was written to errors, and oExitCode is then
// the code to exit with.
std::optional<VSetUpInputs> PrepareSetUp(const VInput& input, const VBuilderOptions& builder,
                                         const std::string& moduleDirectory, int& oExitCode);

// "harwickctl: set-up failed: ..." with the library's records of the failure and what check finds
// in the configuration, to errors; for the DoIP builder without --gateway, how to give one.
void ReportSetUpFailure(const VSetUpInputs& inputs, const VBuilderOptions& builder,
                        const VException& exception, const VTraceLog& log);

// For --trace: every record to errors as it is written.
void EchoToStandardError(const char* file, unsigned long line, unsigned long mask, VLevel level,
                         const char* text);

// False after the failure was reported.
bool TearDown(INetworkSession& session, const VTraceLog& log);

// Sets the network of the input up, runs the work on it and tears it down: the work's exit code,
// else that of the set-up or tear-down that failed, reported as ReportSetUpFailure and TearDown
// report it. With bTrace, every trace record goes to errors and a DoIP network traces its frames.
int RunOnNetwork(const VInput& input, const VBuilderOptions& builder,
                 const std::string& moduleDirectory, bool bTrace,
                 const std::function<int(HarwickManager::INetworkHandle&)>& work);
