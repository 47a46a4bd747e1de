// The configuration the benchmarks set up, the same shape bench/generate-config.py writes: N ECUs,
// each with an ISO-TP transmitter, an ISO-TP receiver, a UUDT receiver, a physical channel and
// three links, and G functional groups whose members are all ECUs.
#pragma once

#include "Topology/VSubnetComParamConfigColl.h"

VSubnetComParamConfigColl MakeSyntheticConfig(unsigned ecuCount, unsigned groupCount);
