#pragma once

#include <string>
#include <vector>

#include "ComParamValue.h"
#include "Topology/VSubnetComParamConfigColl.h"

// A DoIP ECU's logical address as a parameter of its own: CP_DoIPLogicalEcuAddress of the entry of
// its CP_UniqueRespIdTable whose CP_ECULayerShortName is one of the layer names (else of the first
// entry), unless a COMPARAM-REF gives it already. Throws VOdxError, placed at the layer, where
// neither does.
void AddLogicalEcuAddress(std::vector<VComParam>& comParams, const std::vector<VParamValue>& values,
                          const std::vector<std::string>& layerNames, const VOdxElement& layer);
