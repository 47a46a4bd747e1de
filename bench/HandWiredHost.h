// The baseline: what a host writes without the library. It walks the same topology and makes the
// same module and manager calls in the same order as the director with the standard RTE builder,
// keeping its pointers in plain vectors and its lookups in a hash map.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "ComModule/IComModule.h"
#include "DiagCom/IDiagComManager.h"
#include "Topology/IDiagnosticTopology.h"
#include "Topology/VHarwickConfigBuilder.h"

class VHandWiredHost
{
public:
    VHandWiredHost(IComModule& module, IDiagComManager& manager, const void* pRte);

    VHandWiredHost(const VHandWiredHost&) = delete;
    VHandWiredHost& operator=(const VHandWiredHost&) = delete;

    // Builds, hands out the parameters and starts the proxy.
    void SetUp(const IDiagnosticTopology& topology, IComParamProvider& provider);
    // Stops the proxy and gives everything back, groups first.
    void TearDown();

    // As VDefaultNetworkConstructor does it: the topology and the provider made from the
    // configuration for the set-up and destroyed after it.
    void SetUpFromConfig(const VSubnetComParamConfigColl& config);

private:
    struct VNode
    {
        IDiagChannelPhys* mpPhys = nullptr; // an ECU's
        IDiagChannelFunc* mpFunc = nullptr; // a functional group's
        std::vector<ITransmitter*> mTransmitters;
        std::vector<IReceiver*> mReceivers;
    };

    void BuildEcu(const VEcuNode& node);
    void BuildFuncGroup(const VFuncGroupNode& node);
    std::vector<ITransmitter*> BuildTransmitters(const VContainerTransmitterNode& nodes);
    void DestroyNode(VNode& node);

    IComModule& mModule;
    IDiagComManager& mManager;
    const void* mpRte;
    IBusSystemProxy* mpProxy;
    std::vector<VNode> mEcus;
    std::vector<VNode> mFuncGroups;
    std::unordered_map<std::string, IDiagChannelPhys*> mChannelsByEcu;
};
