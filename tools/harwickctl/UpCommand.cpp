#include "UpCommand.h"

#include <algorithm>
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
std::optional<VNetworkView> BuildAndView(VSetUpInputs& inputs, const VBuilderOptions& builder,
                                         const VTraceLog& log)
{
    try
    {
        HarwickManager::INetworkHandle& network = inputs.mpSession->SetUp(inputs.mConfig);
        ForgetWhatSnapshotsDoNotRead(&inputs.mConfig);
        return SnapshotNetwork(network, inputs.mConfig);
    }
    catch (const VException& exception)
    {
        ReportSetUpFailure(inputs, builder, exception, log);
        return std::nullopt;
    }
}

// The run-time environment's address differs from run to run, so that outputs of two runs could
// not be compared; it is a trace's detail.
void ForgetRunAddress(std::vector<VComParam>* iopInitialization)
{
    iopInitialization->erase(std::remove_if(iopInitialization->begin(), iopInitialization->end(),
                                            [](const VComParam& parameter)
                                            { return parameter.mName == "RteAddress"; }),
                             iopInitialization->end());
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
    std::optional<VNetworkView> view = BuildAndView(*inputs, options.mBuilder, log);
    const bool bTornDown = TearDown(*inputs->mpSession, log);
    inputs->mpSession.reset();
    if (!view || !bTornDown)
        return ExitCode::kSetUpFailed;
    if (!options.mbTrace)
        ForgetRunAddress(&view->mBusSystem.mInitialization);

    const VReleaseReport release = MakeReleaseReport(*view, log);
    PrintNetwork(options.mFormat, *view, release, std::cout);
    if (release.mLeftBehind.empty())
        return ExitCode::kDone;
    std::cerr << DescribeRelease(release) << '\n';
    return ExitCode::kSetUpFailed;
}
