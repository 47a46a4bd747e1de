#pragma once

#include "BuilderKind.h"
#include "Topology/VSubnetComParamConfigColl.h"

// The builder that serves every transmitter and receiver of the configuration, by the
// served-types table: the RTE builder when it does, or when no other one does; else the FlexRay
// builder, then the DoIP builder.
EBuilderKind ChooseBuilder(const VSubnetComParamConfigColl& config);
