#include "RequestCommand.h"

#include <iostream>
#include <memory>

#include "ExitCode.h"
#include "NetworkRequest.h"
#include "NetworkSession.h"
#include "Request/UdsMessages.h"
#include "Request/VRequestError.h"
#include "SessionSteps.h"

namespace
{

// The exit code of the request's outcome, after it was printed.
int Report(const std::vector<VDiagResponse>& responses, const std::vector<unsigned char>& request,
           const std::string& target)
{
    if (responses.empty() && Uds::SuppressesPositiveResponse(request))
    {
        std::cout << target << ": no response awaited, the request suppresses it\n";
        return ExitCode::kDone;
    }
    if (responses.empty())
    {
        std::cerr << "harwickctl: no member of " << target << " answered in time\n";
        return ExitCode::kSetUpFailed;
    }
    int exitCode = ExitCode::kDone;
    for (const VDiagResponse& response : responses)
    {
        std::cout << DescribeResponse(response) << '\n';
        if (Uds::IsNegativeResponse(response.mBytes))
            exitCode = ExitCode::kSetUpFailed;
    }
    return exitCode;
}

// Nothing after the failure was reported; an unknown target is bad usage.
int SendAndReport(HarwickManager::INetworkHandle& network, const VRequestOptions& options,
                  const std::vector<unsigned char>& bytes)
{
    try
    {
        return Report(SendRequest(network, options.mTarget, bytes, options.mTimeoutMs), bytes,
                      options.mTarget);
    }
    catch (const VRequestError& error)
    {
        std::cerr << "harwickctl: request to " << options.mTarget
                  << " failed: " << error.GetMessage().c_str() << '\n';
        return error.GetFailure() == ERequestFailure::eBadRequest ? ExitCode::kBadUsage
                                                                  : ExitCode::kSetUpFailed;
    }
}

} // namespace

int RunRequest(const VRequestOptions& options)
{
    const std::optional<std::vector<unsigned char>> bytes = ParseHexBytes(options.mBytes);
    if (!bytes)
    {
        std::cerr << "harwickctl: HEXBYTES \"" << options.mBytes
                  << "\" is no request: give pairs of hex digits, such as 22F190\n";
        return ExitCode::kBadUsage;
    }
    VTraceLog log(options.mbTrace ? VTraceEcho(EchoToStandardError) : VTraceEcho());
    int exitCode = ExitCode::kDone;
    std::optional<VSetUpInputs> inputs =
        PrepareSetUp(options.mInput, options.mBuilder, options.mModuleDirectory, exitCode);
    if (!inputs)
        return exitCode;
    INetworkSession& session = *inputs->mpSession;
    exitCode = ExitCode::kSetUpFailed;
    try
    {
        exitCode = SendAndReport(session.SetUp(inputs->mConfig), options, *bytes);
    }
    catch (const VException& exception)
    {
        ReportSetUpFailure(*inputs, options.mBuilder, exception, log);
    }
    if (!TearDown(session, log))
        return ExitCode::kSetUpFailed;
    return exitCode;
}
