#pragma once

#include "Topology/VHarwickConfigBuilder.h"

/// What VHarwickConfigBuilder reaches.
class ITopologyFactory
{
public:
    virtual ~ITopologyFactory();
    /// As VHarwickConfigBuilder::CreateComParamProvider.
    virtual IComParamProvider* CreateComParamProvider(const VSubnetComParamConfigColl& config) = 0;
    /// As VHarwickConfigBuilder::CreateDiagTopology.
    virtual IDiagnosticTopology* CreateDiagTopology(const VSubnetComParamConfigColl& config,
                                                    VHarwickConfigBuilder::ETopologyType type) = 0;
    /// Deletes a topology it made; VHarwickConfigBuilder passes no null.
    virtual void Destroy(IDiagnosticTopology* pTopology) = 0;
    /// Deletes a provider it made; VHarwickConfigBuilder passes no null.
    virtual void Destroy(IComParamProvider* pProvider) = 0;
};

/// Null restores the standard factory. Returns the one replaced.
ITopologyFactory* SetTopologyFactory(ITopologyFactory* pFactory);
