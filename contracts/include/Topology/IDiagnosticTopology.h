#pragma once

#include "Topology/VFuncGroupNode.h"

/// The nodes of one bus system that the director walks: its ECUs, its functional groups and
/// the bus system itself. Made by VHarwickConfigBuilder::CreateDiagTopology.
class IDiagnosticTopology
{
public:
    virtual ~IDiagnosticTopology();

    /// The ECUs, in the configuration's order.
    virtual const VContainerEcuNode& GetEcuNodes() const = 0;
    /// The functional groups, in the configuration's order.
    virtual const VContainerFuncGroupNode& GetFuncGroupNodes() const = 0;
    /// The bus system.
    virtual VDiagnosticNode& GetBusSystemNode() const = 0;
};
