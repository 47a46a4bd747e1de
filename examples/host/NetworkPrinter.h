#pragma once

#include <ostream>

#include "HarwickManager/INetworkHandle.h"

// Every ECU with its channel, transmitters, receivers and groups, then every functional group
// with its channel, transmitters and members, as the network handle lists them.
void PrintNetwork(HarwickManager::INetworkHandle& network, std::ostream& out);
