/*
 * Turns a plain subnet configuration into a topology and, separately, a provider of its
 * communication parameters. Each comes back as a raw pointer, to be given to the Destroy overload
 * of its type.
 */
#pragma once

#include "Topology/IComParamProvider.h"
#include "Topology/IDiagnosticTopology.h"
#include "Topology/VSubnetComParamConfigColl.h"

class VHarwickConfigBuilder
{
public:
    enum ETopologyType
    {
        eDiagnosticTopology = 0
    };

    static IComParamProvider* CreateComParamProvider(const VSubnetComParamConfigColl& config);
    static IDiagnosticTopology* CreateDiagTopology(const VSubnetComParamConfigColl& config,
                                                   const ETopologyType& type);
    // Both accept null and leave it alone.
    static void Destroy(IDiagnosticTopology*& iopTopology);
    static void Destroy(IComParamProvider*& iopProvider);
};
