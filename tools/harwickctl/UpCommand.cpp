#include "UpCommand.h"

#include <iostream>
#include <optional>

#include "ConfigLoading.h"
#include "ExitCode.h"
#include "ModuleDirectory.h"
#include "NetworkSession.h"
#include "TraceLog.h"
#include "Utility/VException.h"

namespace
{

void ReportFailure(const char* step, const VException& exception, const VTraceLog& log)
{
    std::cerr << log.DescribeFailure(step, exception) << '\n';
}

void EchoToStandardError(const char* file, unsigned long line, unsigned long, VLevel level,
                         const char* text)
{
    std::cerr << file << '(' << line << ") [" << level << "] " << text << '\n';
}

// Builds the network and copies what it holds; the session is left to be torn down either way.
std::optional<VNetworkView> BuildAndView(INetworkSession& session,
                                         const VSubnetComParamConfigColl& config,
                                         const VTraceLog& log)
{
    try
    {
        return SnapshotNetwork(session.SetUp(config), config);
    }
    catch (const VException& exception)
    {
        ReportFailure("set-up", exception, log);
        return std::nullopt;
    }
}

bool TearDown(INetworkSession& session, const VTraceLog& log)
{
    try
    {
        session.TearDown();
        return true;
    }
    catch (const VException& exception)
    {
        ReportFailure("tear-down", exception, log);
        return false;
    }
}

} // namespace

int RunUp(const VUpOptions& options)
{
    VTraceLog log(options.mbTrace ? VTraceEcho(EchoToStandardError) : VTraceEcho());
    const std::optional<VSubnetComParamConfigColl> config = LoadConfig(options.mInput, std::cerr);
    if (!config)
        return ExitCode::kBadUsage;
    const std::string moduleProblem = UseModuleDirectory(options.mModuleDirectory, "--modules");
    if (!moduleProblem.empty())
    {
        std::cerr << moduleProblem << '\n';
        return ExitCode::kSetUpFailed;
    }

    std::unique_ptr<INetworkSession> pSession =
        MakeNetworkSession(options.mBuilder, options.mApplName);
    const std::optional<VNetworkView> view = BuildAndView(*pSession, *config, log);
    const bool bTornDown = TearDown(*pSession, log);
    pSession.reset();
    if (!view || !bTornDown)
        return ExitCode::kSetUpFailed;

    const VReleaseReport release = MakeReleaseReport(*view, log);
    PrintNetwork(options.mFormat, *view, release, std::cout);
    if (release.mLeftBehind.empty())
        return ExitCode::kDone;
    std::cerr << DescribeRelease(release) << '\n';
    return ExitCode::kSetUpFailed;
}
