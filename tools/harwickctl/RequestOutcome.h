#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "HarwickManager/INetworkHandle.h"
#include "Request/VDiagRequest.h"

// What one request of harwickctl request gave, to print as text or JSON.
struct VRequestOutcome
{
    std::string mTarget;
    std::vector<unsigned char> mRequest;
    std::vector<VDiagResponse> mResponses;
    // The members of a functional group that did not answer although others did.
    std::vector<std::string> mSilentMembers;
    std::string mNote;  // no response awaited, or none came
    std::string mError; // the request failed before it was answered
    int mExitCode = 0;
};

// Sends the request and waits for what comes; nothing is printed.
VRequestOutcome SendForOutcome(HarwickManager::INetworkHandle& network, const std::string& target,
                               const std::vector<unsigned char>& request, unsigned timeoutMs);

// The responses as "NAME: HEX" to standard output; a failure, no answer and the silent members
// to standard error.
void PrintOutcome(const VRequestOutcome& outcome);

// The failures to standard error, as PrintOutcome has them, for a caller that prints the rest as
// JSON.
void PrintOutcomeFailures(const VRequestOutcome& outcome);

// An array with an object for each outcome.
void WriteOutcomesJson(std::ostream& out, const std::vector<VRequestOutcome>& outcomes);
