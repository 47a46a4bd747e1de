#pragma once

#include <string>

struct VDiscoverOptions
{
    // Where the vehicle identification request goes: by default every entity on the local network.
    std::string mAddress = "255.255.255.255:13400";
    unsigned mTimeoutMs = 1000; // how long answers are collected
    // 0xFF, which an entity of any version answers; 2 or 3 for an entity that takes only its own.
    unsigned mProtocolVersion = 0xFF;
    bool mbJson = false;
};

// Sends one vehicle identification request over UDP and prints each entity that answers: its
// VIN, logical address, EID and GID, and the address it answered from. Exit code 0 when any
// answered, 1 when none did or the request could not be sent, 2 for an address that is no
// HOST:PORT.
int RunDiscover(const VDiscoverOptions& options);
