#pragma once

#include <string>
#include <vector>

#include "BuilderOptions.h"
#include "ConfigLoading.h"

struct VRequestOptions
{
    VInput mInput;
    VBuilderOptions mBuilder;
    std::string mTarget;                // an ECU or a functional group
    std::vector<std::string> mRequests; // hex, sent in this order
    unsigned mTimeoutMs = 0;
    bool mbTrace = false;
    bool mbJson = false;
    std::string mModuleDirectory; // empty: the one next to the tool
};

// Sets the network up, sends the requests in order on it until one fails, prints each response as
// hex (a negative one with its code's name) or all of them as JSON, and tears the network down.
// Exit code 0 for positive responses (or none awaited), 1 for a negative response, no response,
// or a network that cannot be set up or reached, 2 for bad usage: bytes that are no hex, an
// unknown ECU, a configuration that cannot be read.
int RunRequest(const VRequestOptions& options);
