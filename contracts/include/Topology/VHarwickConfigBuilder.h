#pragma once

#include "Topology/IComParamProvider.h"
#include "Topology/IDiagnosticTopology.h"
#include "Topology/VSubnetComParamConfigColl.h"

/// The topology library's entry: makes the topology and the parameter provider of a
/// configuration, which the caller owns and gives back through Destroy.
class VHarwickConfigBuilder
{
public:
    /// The kinds of topology it makes.
    enum ETopologyType
    {
        /// The bus system, its ECUs and functional groups, as the director walks them.
        eDiagnosticTopology = 0
    };

    /// The parameters of every resource of config.
    static IComParamProvider* CreateComParamProvider(const VSubnetComParamConfigColl& config);
    /// The topology of config.
    static IDiagnosticTopology* CreateDiagTopology(const VSubnetComParamConfigColl& config,
                                                   const ETopologyType& type);
    /// Both accept null and leave it alone.
    static void Destroy(IDiagnosticTopology*& iopTopology);
    /// Deletes the provider and empties iopProvider.
    static void Destroy(IComParamProvider*& iopProvider);
};
