#pragma once

#include "DocumentError.h"
#include "Topology/VSubnetComParamConfigColl.h"

// The configuration a JSON document describes; throws VDocumentError for the first field that is
// missing, of the wrong kind, unknown or naming no resource.
VSubnetComParamConfigColl ReadConfig(const VJson& document);
