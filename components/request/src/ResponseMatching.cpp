#include "Request/ResponseMatching.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "Request/UdsMessages.h"

namespace Uds
{
namespace
{

// The request bytes after the service that a positive response repeats right after its own
// service byte (ISO 14229-1). The first byte of a sub-function echoes without its suppress bit.
struct VEcho
{
    unsigned char mService;
    std::size_t mLength;
    bool mbSubFunction;
};

const VEcho kEchoes[] = {
    {0x10, 1, true},  // session type
    {0x11, 1, true},  // reset type
    {0x19, 1, true},  // report type
    {0x22, 2, false}, // the first data identifier
    {0x27, 1, true},  // security access type
    {0x28, 1, true},  // control type
    {0x2E, 2, false}, // data identifier
    {0x2F, 2, false}, // data identifier
    {0x31, 3, true},  // control type and routine identifier
    {0x36, 1, false}, // block sequence counter
    {0x3E, 1, true},  // zero sub-function
    {0x85, 1, true},  // DTC setting type
};

const unsigned char kSuppressBit = 0x80;

} // namespace

bool Answers(const std::vector<unsigned char>& request, const std::vector<unsigned char>& response)
{
    if (request.empty() || response.empty())
        return false;
    const unsigned char service = request[0];
    if (IsNegativeResponse(response))
        return response[1] == service;
    if (response[0] != static_cast<unsigned char>(service + kPositiveResponseOffset))
        return false;
    const auto echo =
        std::find_if(std::begin(kEchoes), std::end(kEchoes),
                     [service](const VEcho& entry) { return entry.mService == service; });
    if (echo == std::end(kEchoes))
        return true;
    // A request too short for its service is refused by the ECU; only what it has can echo.
    const std::size_t length = std::min(echo->mLength, request.size() - 1);
    if (response.size() < 1 + length)
        return false;
    for (std::size_t index = 1; index <= length; ++index)
    {
        unsigned char expected = request[index];
        if (index == 1 && echo->mbSubFunction)
            expected = static_cast<unsigned char>(expected & ~kSuppressBit);
        if (response[index] != expected)
            return false;
    }
    return true;
}

} // namespace Uds
