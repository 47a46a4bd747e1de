#pragma once

#include <string>
#include <vector>

// The identification services of an ECU for the tests that read it: each a read by data
// identifier (22 DID) with a positive response 62 DID VALUE and the negative response 7F 22 NRC,
// whose NRC the data names by a TEXTTABLE ("RequestOutOfRange" for 0x31).
//   VIN_Read      F190  VIN, 17 ASCII characters
//   Serial_Read   F18C  Serial, ASCII to the end of the response
//   Version_Read  F195  Version, a 24-bit number
//   Missing_Read  F1AA  Missing, a byte
// and Serial_Write: 2E F18C Serial, its positive response 6E F18C.
namespace ReadServices
{

// The dictionary, DIAG-COMMS, REQUESTS, POS-RESPONSES and NEG-RESPONSES of a layer.
std::string Content();

// A MATCHING-PARAMETER and an ECU-VARIANT-PATTERN of them.
std::string Matching(const std::string& service, const std::string& param,
                     const std::string& expected);
std::string Pattern(const std::string& matchingParameters);

// An ECU-VARIANT with ID and short name id, of the base variant of that ID, with the patterns.
std::string Variant(const std::string& id, const std::string& baseId, const std::string& patterns);

} // namespace ReadServices
