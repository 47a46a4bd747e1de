/*
 * Classifies raw UDS messages and turns their codes and bytes into readable text. The length
 * checks come before any byte is read, so empty and truncated messages get a plain answer instead
 * of an out-of-range access. The code of a negative response and the test for a silent tester
 * present both build on the more general checks here. Nothing keeps state between calls.
 */
#include "Request/UdsMessages.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace Uds
{
namespace
{

// Pairs a negative response code with its name; the names are string literals, so a returned
// pointer stays valid for the whole run.
struct VCodeName
{
    unsigned char mCode;
    const char* mName;
};

// ISO 14229-1, by code.
const VCodeName kNames[] = {
    {0x10, "generalReject"},
    {0x11, "serviceNotSupported"},
    {0x12, "subFunctionNotSupported"},
    {0x13, "incorrectMessageLengthOrInvalidFormat"},
    {0x14, "responseTooLong"},
    {0x21, "busyRepeatRequest"},
    {0x22, "conditionsNotCorrect"},
    {0x24, "requestSequenceError"},
    {0x25, "noResponseFromSubnetComponent"},
    {0x26, "failurePreventsExecutionOfRequestedAction"},
    {0x31, "requestOutOfRange"},
    {0x33, "securityAccessDenied"},
    {0x34, "authenticationRequired"},
    {0x35, "invalidKey"},
    {0x36, "exceedNumberOfAttempts"},
    {0x37, "requiredTimeDelayNotExpired"},
    {0x70, "uploadDownloadNotAccepted"},
    {0x71, "transferDataSuspended"},
    {0x72, "generalProgrammingFailure"},
    {0x73, "wrongBlockSequenceCounter"},
    {0x78, "requestCorrectlyReceivedResponsePending"},
    {0x7E, "subFunctionNotSupportedInActiveSession"},
    {0x7F, "serviceNotSupportedInActiveSession"},
    {0x81, "rpmTooHigh"},
    {0x82, "rpmTooLow"},
    {0x83, "engineIsRunning"},
    {0x84, "engineIsNotRunning"},
    {0x85, "engineRunTimeTooLow"},
    {0x86, "temperatureTooHigh"},
    {0x87, "temperatureTooLow"},
    {0x88, "vehicleSpeedTooHigh"},
    {0x89, "vehicleSpeedTooLow"},
    {0x8A, "throttle/PedalTooHigh"},
    {0x8B, "throttle/PedalTooLow"},
    {0x8C, "transmissionRangeNotInNeutral"},
    {0x8D, "transmissionRangeNotInGear"},
    {0x8F, "brakeSwitch(es)NotClosed"},
    {0x90, "shifterLeverNotInPark"},
    {0x91, "torqueConverterClutchLocked"},
    {0x92, "voltageTooHigh"},
    {0x93, "voltageTooLow"},
};

// The services whose second byte is a sub-function with the suppress bit.
const unsigned char kServicesWithSubFunction[] = {0x10, 0x11, 0x27, 0x28, 0x2C, 0x31,
                                                  0x3E, 0x83, 0x84, 0x85, 0x86, 0x87};

} // namespace

// A true result guarantees three bytes, which lets callers read the service at 1 and the code at 2
// without a check of their own. A truncated 7F 22 is not a negative response.
bool IsNegativeResponse(const std::vector<unsigned char>& response)
{
    return response.size() >= 3 && response[0] == kNegativeResponse;
}

unsigned char NegativeResponseCode(const std::vector<unsigned char>& response)
{
    return IsNegativeResponse(response) ? response[2] : 0;
}

const char* NegativeResponseName(unsigned char code)
{
    // A linear search, so the table's order does not affect the result.
    const auto found = std::find_if(std::begin(kNames), std::end(kNames),
                                    [code](const VCodeName& name) { return name.mCode == code; });
    if (found != std::end(kNames))
        return found->mName;
    // Codes missing from the table fall into a range or the final default: 0x40 lands here, while
    // 0x23 matches neither range and comes out as "ISOSAEReserved".
    if (code >= 0x38 && code <= 0x4F)
        return "reservedByExtendedDataLinkSecurityDocument";
    if (code >= 0x94 && code <= 0xFE)
        return "reservedForSpecificConditionsNotCorrect";
    return "ISOSAEReserved";
}

bool SuppressesPositiveResponse(const std::vector<unsigned char>& request)
{
    // The bit alone proves nothing: in 22 F1 90 the second byte has 0x80 set, but it belongs to a
    // data identifier. The service must also be in the list.
    if (request.size() < 2 || (request[1] & 0x80) == 0)
        return false;
    return std::find(std::begin(kServicesWithSubFunction), std::end(kServicesWithSubFunction),
                     request[0]) != std::end(kServicesWithSubFunction);
}

bool IsSuppressedTesterPresent(const std::vector<unsigned char>& request)
{
    // The empty check must come first, because request[0] is read before
    // SuppressesPositiveResponse checks the length.
    return !request.empty() && request[0] == kTesterPresent && SuppressesPositiveResponse(request);
}

std::string ToHex(const std::vector<unsigned char>& bytes)
{
    std::string text;
    for (const unsigned char byte : bytes)
    {
        // Two digits and the terminator need three of the four characters.
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        // The separator goes before each pair except the first, so 3E 80 gets no trailing space
        // and an empty message gives an empty string.
        if (!text.empty())
            text += ' ';
        text += pair;
    }
    return text;
}

} // namespace Uds
