#pragma once

#include <optional>
#include <string>
#include <vector>

#include "HarwickManager/INetworkHandle.h"
#include "Request/VDiagRequest.h"

// A host's request through a built network, to an ECU by its name or, when no ECU has the name,
// to the functional group of that name. Throws VRequestError; an unknown name throws
// VUnknownTargetError, whose message offers the network's closest names.
std::vector<VDiagResponse> SendRequest(HarwickManager::INetworkHandle& network,
                                       const std::string& target,
                                       const std::vector<unsigned char>& bytes, unsigned timeoutMs);

// The members of the functional group named target that gave none of the responses, in the
// group's order; none when an ECU has the name, as the request then went to the ECU.
std::vector<std::string> SilentMembers(HarwickManager::INetworkHandle& network,
                                       const std::string& target,
                                       const std::vector<VDiagResponse>& responses);

// "22F190" or "22 F1 90", either case; nothing for an odd count of digits, anything but hex
// digits and spaces, or no byte at all.
std::optional<std::vector<unsigned char>> ParseHexBytes(const std::string& text);

// "EngineControl: 7F 22 31 (negative response 0x31 requestOutOfRange)"
std::string DescribeResponse(const VDiagResponse& response);
