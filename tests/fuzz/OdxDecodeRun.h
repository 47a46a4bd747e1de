#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The ODX decoder's fuzzer run on one input: the first byte picks a service of the layers in
// odx-services/, the rest is a response to it. Gives the short name of the response the bytes
// were decoded as, or "refused"; any other outcome is a fault.
std::string RunOdxDecode(const std::string& odxDirectory, const std::uint8_t* pData,
                         std::size_t size);
