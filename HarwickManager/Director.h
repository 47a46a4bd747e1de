#pragma once

#include <vector>

#include "ComModule/VReceiverContainer.h"
#include "ComModule/VTransmitterContainer.h"
#include "HarwickManager/IDirector.h"
#include "Topology/VFuncGroupNode.h"

class VOstrelLibRTE;

namespace HarwickManager
{

class VNetworkHandle;

// The one implementation of the director. Between two operations it keeps only which run-time
// environment holds which network's lock; mpBuilder names the builder of the operation in
// progress and is null otherwise.
class VDirector : public IDirector
{
public:
    VDirector();
    ~VDirector() override;

    INetworkHandle* BuildNetwork(IDiagnosticTopology& topology, IBuilder& builder) override;
    void DestroyNetwork(INetworkHandle*& iopNetworkHandle, IBuilder& builder) override;

private:
    friend class VDirectorTestAccess;
    class VBuilderScope;

    // Which network's lock an environment was handed last, so that the null goes back to where the
    // lock went, whatever the network and the environment name by then.
    struct VLockHandOver
    {
        VOstrelLibRTE* mpRte;
        const INetworkHandle* mpNetwork;
    };

    void HandOverNetworkLock(ITimerFactory* pTimerFactory, INetworkHandle& network);
    void TakeBackNetworkLock(const INetworkHandle& network);
    void InterconnectNodes(IDiagnosticTopology& topology, VNetworkHandle& network);
    void ReleaseNetwork(INetworkHandle*& iopNetworkHandle);
    IBusSystemProxy* InterconnectBusSystemProxy(VDiagnosticNode& node, INetworkHandle& network);
    IEcuHandle* InterconnectEcu(VEcuNode& node, VNetworkHandle& network);
    IFuncGroupHandle* InterconnectFuncGroup(VFuncGroupNode& node, VNetworkHandle& network);
    void ReleaseBusSystemProxy(INetworkHandle& network, IBusSystemProxy*& iopBusSystemProxy);
    void ReleaseEcu(INetworkHandle& network, IEcuHandle*& iopEcuHandle);
    void ReleaseFuncGroup(INetworkHandle& network, IFuncGroupHandle*& iopFuncGroupHandle);

    static ITransmitter* FindTransmitter(const VTransmitterContainer& transmitters,
                                         const VResourceId& id);
    static IReceiver* FindReceiver(const VReceiverContainer& receivers, const VResourceId& id);
    static IDiagChannel* MatchesChannel(IDiagChannel* pChannel, const VResourceId& id);

    template <typename THandle>
    void BuildTransmitters(const VContainerTransmitterNode& transmitterNodes,
                           INetworkHandle& network, THandle& handle);
    void BuildEcuLink(const VLink& link, IDiagChannelPhys* pDiagChannelPhys,
                      const VTransmitterContainer& transmitters,
                      const VReceiverContainer& receivers);
    void BuildFuncGroupLink(const VLink& link, IDiagChannelFunc* pDiagChannelFunc,
                            const VTransmitterContainer& transmitters);
    template <typename TSource>
    void BuildEcuLinkFrom(TSource& source, const VLink& link,
                          const VTransmitterContainer& transmitters,
                          const VReceiverContainer& receivers);
    template <typename TSource>
    void BuildFuncGroupLinkFrom(TSource& source, const VLink& link,
                                const VTransmitterContainer& transmitters);
    void JoinEcus(const VContainerEcuNode& ecuNodes, INetworkHandle& network,
                  IFuncGroupHandle& funcGroupHandle);

    IBuilder* mpBuilder;
    std::vector<VLockHandOver> mLockHandOvers; // one per environment
};

} // namespace HarwickManager
