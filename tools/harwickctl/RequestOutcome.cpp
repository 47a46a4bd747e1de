#include "RequestOutcome.h"

#include <iostream>

#include "ConfigFile/VJsonWriter.h"
#include "ExitCode.h"
#include "NetworkRequest.h"
#include "Platform/HexText.h"
#include "Request/UdsMessages.h"
#include "Request/VRequestError.h"

namespace
{

const char kSuppressedNote[] = "no response awaited, the request suppresses it";
const char kNoAnswerNote[] = "no answer in time";

std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

void WriteResponse(VJsonWriter& writer, const VDiagResponse& response)
{
    writer.BeginObject();
    writer.Field("ecu", response.mEcu);
    writer.Field("bytes", Uds::ToHex(response.mBytes));
    if (Uds::IsNegativeResponse(response.mBytes))
    {
        const unsigned char code = Uds::NegativeResponseCode(response.mBytes);
        writer.Field("nrc", HexText(code, 2));
        writer.Field("nrcName", Uds::NegativeResponseName(code));
    }
    writer.EndObject();
}

void WriteOutcome(VJsonWriter& writer, const VRequestOutcome& outcome)
{
    writer.BeginObject();
    writer.Field("target", outcome.mTarget);
    writer.Field("request", Uds::ToHex(outcome.mRequest));
    writer.Key("responses");
    writer.BeginArray();
    for (const VDiagResponse& response : outcome.mResponses)
        WriteResponse(writer, response);
    writer.EndArray();
    writer.Key("silentMembers");
    writer.BeginArray();
    for (const std::string& name : outcome.mSilentMembers)
        writer.String(name);
    writer.EndArray();
    if (!outcome.mNote.empty())
        writer.Field("note", outcome.mNote);
    if (!outcome.mError.empty())
        writer.Field("error", outcome.mError);
    writer.Key("exitCode");
    writer.Number(static_cast<unsigned long long>(outcome.mExitCode));
    writer.EndObject();
}

} // namespace

VRequestOutcome SendForOutcome(HarwickManager::INetworkHandle& network, const std::string& target,
                               const std::vector<unsigned char>& request, unsigned timeoutMs)
{
    VRequestOutcome outcome;
    outcome.mTarget = target;
    outcome.mRequest = request;
    try
    {
        outcome.mResponses = SendRequest(network, target, request, timeoutMs);
    }
    catch (const VRequestError& error)
    {
        outcome.mError = error.GetMessage().c_str();
        // An unknown target is bad usage.
        outcome.mExitCode = error.GetFailure() == ERequestFailure::eBadRequest
                                ? ExitCode::kBadUsage
                                : ExitCode::kSetUpFailed;
        return outcome;
    }
    if (outcome.mResponses.empty())
    {
        const bool bSuppressed = Uds::SuppressesPositiveResponse(request);
        outcome.mNote = bSuppressed ? kSuppressedNote : kNoAnswerNote;
        outcome.mExitCode = bSuppressed ? ExitCode::kDone : ExitCode::kSetUpFailed;
        return outcome;
    }
    // Where positive responses are suppressed, a silent member said nothing wrong.
    if (!Uds::SuppressesPositiveResponse(request))
        outcome.mSilentMembers = SilentMembers(network, target, outcome.mResponses);
    for (const VDiagResponse& response : outcome.mResponses)
        if (Uds::IsNegativeResponse(response.mBytes))
            outcome.mExitCode = ExitCode::kSetUpFailed;
    return outcome;
}

void PrintOutcomeFailures(const VRequestOutcome& outcome)
{
    if (!outcome.mError.empty())
        std::cerr << "harwickctl: request to " << outcome.mTarget << " failed: " << outcome.mError
                  << '\n';
    if (outcome.mNote == kNoAnswerNote)
        std::cerr << "harwickctl: no member of " << outcome.mTarget << " answered in time\n";
    if (!outcome.mSilentMembers.empty())
        std::cerr << "harwickctl: " << outcome.mTarget << ": no answer in time from "
                  << Listed(outcome.mSilentMembers) << '\n';
}

void PrintOutcome(const VRequestOutcome& outcome)
{
    for (const VDiagResponse& response : outcome.mResponses)
        std::cout << DescribeResponse(response) << '\n';
    if (outcome.mNote == kSuppressedNote)
        std::cout << outcome.mTarget << ": " << kSuppressedNote << '\n';
    PrintOutcomeFailures(outcome);
}

void WriteOutcomesJson(std::ostream& out, const std::vector<VRequestOutcome>& outcomes)
{
    {
        VJsonWriter writer(out);
        writer.BeginArray();
        for (const VRequestOutcome& outcome : outcomes)
            WriteOutcome(writer, outcome);
        writer.EndArray();
    }
    out << '\n';
}
