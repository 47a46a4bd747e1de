/*
 * Creates and destroys topologies and parameter providers through one replaceable factory. The
 * builder's calls all go through CurrentFactory, which asks the seam and offers it the standard
 * factory, whose objects come from new and go by delete. SetTopologyFactory changes the factory
 * for later calls. Destruction uses the factory current at that time, so objects should be
 * destroyed while the factory that made them is still in place.
 */
#include "Topology/VHarwickConfigBuilder.h"

#include "Seam/VSeam.h"
#include "Topology/TopologyControl.h"
#include "Topology/VComParamProvider.h"
#include "Topology/VDiagnosticTopology.h"

namespace
{

// There is one kind of topology, so the type asks for nothing more.
class VStandardTopologyFactory : public ITopologyFactory
{
public:
    IComParamProvider* CreateComParamProvider(const VSubnetComParamConfigColl& config) override
    {
        return new VComParamProvider(config);
    }

    IDiagnosticTopology* CreateDiagTopology(const VSubnetComParamConfigColl& config,
                                            VHarwickConfigBuilder::ETopologyType) override
    {
        return new VDiagnosticTopology(config);
    }

    void Destroy(IDiagnosticTopology* pTopology) override { delete pTopology; }
    void Destroy(IComParamProvider* pProvider) override { delete pProvider; }
};

VSeam<ITopologyFactory> gTopologyFactory;

ITopologyFactory& CurrentFactory()
{
    // Made at the first call, so it does not depend on the order in which other units set up their
    // statics.
    static VStandardTopologyFactory standardFactory;
    return gTopologyFactory.Current(standardFactory);
}

// Null is left alone without troubling the factory: a failed set-up hands over what it holds.
template <typename T> void DestroyWithCurrentFactory(T*& iopObject)
{
    if (!iopObject)
        return;
    CurrentFactory().Destroy(iopObject);
    // Emptying the caller's pointer makes a second Destroy of it do nothing.
    iopObject = nullptr;
}

} // namespace

ITopologyFactory::~ITopologyFactory() {}

// Hands back what the seam's Replace returns.
ITopologyFactory* SetTopologyFactory(ITopologyFactory* pFactory)
{
    return gTopologyFactory.Replace(pFactory);
}

IComParamProvider*
VHarwickConfigBuilder::CreateComParamProvider(const VSubnetComParamConfigColl& config)
{
    return CurrentFactory().CreateComParamProvider(config);
}

IDiagnosticTopology*
VHarwickConfigBuilder::CreateDiagTopology(const VSubnetComParamConfigColl& config,
                                          const ETopologyType& type)
{
    return CurrentFactory().CreateDiagTopology(config, type);
}

void VHarwickConfigBuilder::Destroy(IDiagnosticTopology*& iopTopology)
{
    DestroyWithCurrentFactory(iopTopology);
}

void VHarwickConfigBuilder::Destroy(IComParamProvider*& iopProvider)
{
    DestroyWithCurrentFactory(iopProvider);
}
