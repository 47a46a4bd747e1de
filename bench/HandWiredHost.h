// The baseline: what a host writes without the library. It walks the same topology and makes the
// same module and manager calls in the same order as the director with the standard RTE builder,
// and keeps what the library keeps: every resource with the module that made it (chosen by its type
// and role, as a builder does), each ECU's groups and each group's members, the ECUs by name.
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
    template <typename TResource> struct VMade
    {
        TResource* mpResource;
        IComModule* mpMaker;
    };

    struct VNode
    {
        IDiagChannelPhys* mpPhys = nullptr; // an ECU's
        IDiagChannelFunc* mpFunc = nullptr; // a functional group's
        std::vector<VMade<ITransmitter>> mTransmitters;
        std::vector<VMade<IReceiver>> mReceivers;
        std::vector<VNode*> mRelated; // an ECU's groups, a group's members
    };

    void BuildEcu(const VEcuNode& node);
    void BuildFuncGroup(const VFuncGroupNode& node);
    void BuildTransmitters(const VContainerTransmitterNode& nodes, VNode& node);
    void DestroyNode(VNode& node);

    IComModule& mModule;
    IDiagComManager& mManager;
    const void* mpRte;
    IBusSystemProxy* mpProxy;
    std::vector<VNode> mEcus;
    std::vector<VNode> mFuncGroups;
    std::unordered_map<std::string, VNode*> mEcusByName;
};
