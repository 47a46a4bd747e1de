#pragma once

#include <string>
#include <vector>

#include "OdxNotes.h"
#include "Topology/VSubnetComParamConfigColl.h"
#include "VOdxDatabase.h"

// The network that the ODX data describes (see docs/configuration.md): one ECU per base variant,
// or per logical link of a VEHICLE-INFO-SPEC that references one; the ECU variants named
// in variants in place of their base variants; a functional group per functional-group layer the
// ECUs inherit from. The readings chosen where the data allows several go to the notes. Throws
// VOdxError.
VSubnetComParamConfigColl MapNetwork(const VOdxDatabase& database,
                                     const std::vector<std::string>& variants, VOdxNotes& notes);
