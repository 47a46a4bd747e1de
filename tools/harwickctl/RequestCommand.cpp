#include "RequestCommand.h"

#include <iostream>
#include <memory>

#include "ExitCode.h"
#include "NetworkRequest.h"
#include "NetworkSession.h"
#include "Request/UdsMessages.h"
#include "RequestOutcome.h"
#include "SessionSteps.h"

namespace
{

// Every request is read before the network is set up, so that a mistake in the last costs no
// half-done sequence.
std::optional<std::vector<std::vector<unsigned char>>>
ParseRequests(const std::vector<std::string>& texts)
{
    std::vector<std::vector<unsigned char>> requests;
    for (const std::string& text : texts)
    {
        std::optional<std::vector<unsigned char>> bytes = ParseHexBytes(text);
        if (!bytes)
        {
            std::cerr << "harwickctl: HEXBYTES \"" << text
                      << "\" is no request: give pairs of hex digits, such as 22F190\n";
            return std::nullopt;
        }
        requests.push_back(std::move(*bytes));
    }
    return requests;
}

std::string NotSent(const std::vector<std::vector<unsigned char>>& requests, std::size_t from)
{
    std::string text;
    for (std::size_t index = from; index < requests.size(); ++index)
        text += (text.empty() ? "" : ", ") + Uds::ToHex(requests[index]);
    return text;
}

// In order, on the one connection, so that a session or security level one request reaches holds
// for the next; the first that fails ends the sequence and gives the exit code.
int SendAll(HarwickManager::INetworkHandle& network, const VRequestOptions& options,
            const std::vector<std::vector<unsigned char>>& requests)
{
    std::vector<VRequestOutcome> outcomes;
    int exitCode = ExitCode::kDone;
    for (std::size_t index = 0; index < requests.size() && exitCode == ExitCode::kDone; ++index)
    {
        outcomes.push_back(
            SendForOutcome(network, options.mTarget, requests[index], options.mTimeoutMs));
        const VRequestOutcome& outcome = outcomes.back();
        if (options.mbJson)
            PrintOutcomeFailures(outcome);
        else
            PrintOutcome(outcome);
        exitCode = outcome.mExitCode;
        if (exitCode != ExitCode::kDone && index + 1 < requests.size())
            std::cerr << "harwickctl: request " << index + 1 << " of " << requests.size()
                      << " failed; not sent: " << NotSent(requests, index + 1) << '\n';
    }
    if (options.mbJson)
        WriteOutcomesJson(std::cout, outcomes);
    return exitCode;
}

} // namespace

int RunRequest(const VRequestOptions& options)
{
    const std::optional<std::vector<std::vector<unsigned char>>> requests =
        ParseRequests(options.mRequests);
    if (!requests)
        return ExitCode::kBadUsage;
    return RunOnNetwork(options.mInput, options.mBuilder, options.mModuleDirectory, options.mbTrace,
                        [&options, &requests](HarwickManager::INetworkHandle& network)
                        { return SendAll(network, options, *requests); });
}
