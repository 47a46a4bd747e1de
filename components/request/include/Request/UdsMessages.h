#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// What the request path needs to know of UDS (ISO 14229-1) messages.
namespace Uds
{

const unsigned char kNegativeResponse = 0x7F; ///< the first byte of a negative response
const unsigned char kResponsePending = 0x78;  ///< the code that asks the tester to wait on
/// A positive response's service is the request's plus this.
const unsigned char kPositiveResponseOffset = 0x40;
const unsigned char kTesterPresent = 0x3E; ///< the service that keeps a session alive

/// 7F, the service, the code.
bool IsNegativeResponse(const std::vector<unsigned char>& response);
/// The code of a negative response; 0 for any other message.
unsigned char NegativeResponseCode(const std::vector<unsigned char>& response);
/// The standard's name of a code, such as "serviceNotSupported"; "ISOSAEReserved" for a reserved
/// one, "vehicleManufacturerSpecific" and the like for the ranges left to others.
const char* NegativeResponseName(unsigned char code);

/// Bit 0x80 of the sub-function byte, for a service that has a sub-function.
bool SuppressesPositiveResponse(const std::vector<unsigned char>& request);
/// Tester present (3E) that suppresses its positive response, e.g. 3E 80.
bool IsSuppressedTesterPresent(const std::vector<unsigned char>& request);

/// "62 F1 90 ..." in upper-case pairs.
std::string ToHex(const std::vector<unsigned char>& bytes);

} // namespace Uds
