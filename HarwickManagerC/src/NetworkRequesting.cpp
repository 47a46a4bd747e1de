#include <memory>
#include <string>
#include <vector>

#include "CallGuard.h"
#include "NetworkCopy.h"
#include "NetworkRequest.h"
#include "Request/UdsMessages.h"
#include "Request/VRequestError.h"
#include "VUnknownTargetError.h"

// Owned by the C caller once harwick_network_request has released it, and deleted in
// harwick_responses_free.
struct harwick_responses
{
    std::vector<VDiagResponse> mResponses;
};

namespace
{

harwick_status StatusOf(const VRequestError& error)
{
    switch (error.GetFailure())
    {
    case ERequestFailure::eBadRequest:
        return HARWICK_ERROR_INVALID_ARGUMENT;
    case ERequestFailure::eTimeout:
        return HARWICK_ERROR_TIMEOUT;
    case ERequestFailure::eBusy:
        return HARWICK_ERROR_BUSY;
    // These three share the general network status, as would a value that has no case here.
    case ERequestFailure::eNoTransport:
    case ERequestFailure::eUnreachable:
    case ERequestFailure::eEnded:
        break;
    }
    return HARWICK_ERROR_NETWORK;
}

std::vector<VDiagResponse> Request(harwick_network& network, const char* target,
                                   const unsigned char* request, size_t size, unsigned timeoutMs)
{
    try
    {
        return SendRequest(*network.mpNetworkHandle, target,
                           std::vector<unsigned char>(request, request + size), timeoutMs);
    }
    catch (const VUnknownTargetError& error)
    {
        throw VCallError(HARWICK_ERROR_NOT_FOUND,
                         std::string("harwick_network_request: ") + error.GetMessage().c_str());
    }
    catch (const VRequestError& error)
    {
        throw VCallError(StatusOf(error), std::string("harwick_network_request to ") + target +
                                              ": " + error.GetMessage().c_str());
    }
}

} // namespace

harwick_status harwick_network_request(harwick_network* network, const char* target,
                                       const unsigned char* request, size_t size,
                                       unsigned timeout_ms, harwick_responses** out)
{
    return Guarded("harwick_network_request",
                   [&]
                   {
                       Require(network, "harwick_network_request", "network");
                       Require(target, "harwick_network_request", "target");
                       Require(request, "harwick_network_request", "request");
                       Require(out, "harwick_network_request", "out");
                       // Held by the unique_ptr until the request has succeeded: a throw frees it
                       // and leaves *out unwritten.
                       auto pResponses = std::make_unique<harwick_responses>();
                       pResponses->mResponses =
                           Request(*network, target, request, size, timeout_ms);
                       *out = pResponses.release();
                   });
}

harwick_status harwick_responses_count(const harwick_responses* responses, size_t* out)
{
    return ReadInto("harwick_responses_count", responses, out,
                    [](const harwick_responses& all) { return all.mResponses.size(); });
}

harwick_status harwick_responses_at(const harwick_responses* responses, size_t index,
                                    const char** ecu, const unsigned char** bytes, size_t* size)
{
    return Guarded("harwick_responses_at",
                   [&]
                   {
                       Require(responses, "harwick_responses_at", "responses");
                       const VDiagResponse& response =
                           ElementAt(responses->mResponses, index, "harwick_responses_at");
                       // The pointers are borrowed from the response and end with
                       // harwick_responses_free. Take the length from size, since data() of an
                       // empty vector may be null.
                       StoreIfWanted(ecu, response.mEcu.c_str());
                       StoreIfWanted(bytes, response.mBytes.data());
                       StoreIfWanted(size, response.mBytes.size());
                   });
}

harwick_status harwick_responses_free(harwick_responses* responses)
{
    // Deleting null does nothing, so a null handle also succeeds.
    delete responses;
    return Succeed();
}

const char* harwick_negative_response_name(int code)
{
    // Checked before the cast, which would cut 0x122 down to 0x22 and name the wrong code.
    if (code < 0 || code > 0xFF)
        return "no negative response code";
    return Uds::NegativeResponseName(static_cast<unsigned char>(code));
}
