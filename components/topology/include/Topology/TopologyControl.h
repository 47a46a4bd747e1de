/*
 * Describes a replaceable factory for the topology and the parameter provider built from a
 * configuration. What it creates is given back through the matching Destroy overload, so that the
 * implementation decides how an object is released.
 */
#pragma once

#include "Topology/VHarwickConfigBuilder.h"

// What VHarwickConfigBuilder reaches.
class ITopologyFactory
{
public:
    virtual ~ITopologyFactory();
    virtual IComParamProvider* CreateComParamProvider(const VSubnetComParamConfigColl& config) = 0;
    virtual IDiagnosticTopology* CreateDiagTopology(const VSubnetComParamConfigColl& config,
                                                    VHarwickConfigBuilder::ETopologyType type) = 0;
    virtual void Destroy(IDiagnosticTopology* pTopology) = 0;
    virtual void Destroy(IComParamProvider* pProvider) = 0;
};

// Null restores the standard factory. Returns the one replaced.
ITopologyFactory* SetTopologyFactory(ITopologyFactory* pFactory);
