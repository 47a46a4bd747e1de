/*
 * Gives access to the ECUs and functional groups of a topology as const lists, and to its bus
 * system node as a changeable reference.
 */
#pragma once

#include "Topology/VFuncGroupNode.h"

class IDiagnosticTopology
{
public:
    virtual ~IDiagnosticTopology();

    virtual const VContainerEcuNode& GetEcuNodes() const = 0;
    virtual const VContainerFuncGroupNode& GetFuncGroupNodes() const = 0;
    virtual VDiagnosticNode& GetBusSystemNode() const = 0;
};
