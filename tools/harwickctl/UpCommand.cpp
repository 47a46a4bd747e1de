#include "UpCommand.h"

#include <iostream>
#include <optional>

#include "ConfigLoading.h"
#include "ExitCode.h"
#include "NetworkSession.h"
#include "SessionSteps.h"
#include "TraceLog.h"
#include "Utility/VException.h"

namespace
{

// Builds the network and copies what it holds; the session is left to be torn down either way.
// The copy is the largest thing made while the network is up, so the parts of the configuration
// it does not read go first.
std::optional<VNetworkView> BuildAndView(INetworkSession& session,
                                         VSubnetComParamConfigColl& config, const VTraceLog& log)
{
    try
    {
        HarwickManager::INetworkHandle& network = session.SetUp(config);
        ForgetWhatSnapshotsDoNotRead(&config);
        return SnapshotNetwork(network, config);
    }
    catch (const VException& exception)
    {
        ReportFailure("set-up", exception, log);
        return std::nullopt;
    }
}

} // namespace

int RunUp(const VUpOptions& options)
{
    VTraceLog log(options.mbTrace ? VTraceEcho(EchoToStandardError) : VTraceEcho());
    int exitCode = ExitCode::kDone;
    std::optional<VSetUpInputs> inputs =
        PrepareSetUp(options.mInput, options.mBuilder, options.mModuleDirectory, exitCode);
    if (!inputs)
        return exitCode;
    std::unique_ptr<INetworkSession> pSession = std::move(inputs->mpSession);
    const std::optional<VNetworkView> view = BuildAndView(*pSession, inputs->mConfig, log);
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
