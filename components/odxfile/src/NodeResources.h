#pragma once

#include <cstddef>
#include <string>

#include "ProtocolStack.h"
#include "Topology/VSubnetComParamConfigColl.h"

// The resources of an ECU on the transport, named after its key ("Engine_Phys", "Engine_Tx",
// "Engine_Rx", "Engine_Uudt"), with the links the director's link tables accept: the channel to
// each resource, the receiver to the transmitter. UUDT receivers are made on ISO-TP only.
VEcuDesc EcuResources(const std::string& key, const VProtocolStack& stack,
                      std::size_t uudtReceivers);

// A functional group's channel and transmitter, and the link between them.
VFuncGroupDesc FuncGroupResources(const std::string& key, const VProtocolStack& stack);
