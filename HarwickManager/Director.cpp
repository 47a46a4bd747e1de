#include "HarwickManager/Director.h"

#include <algorithm>
#include <cstddef>

#include "HarwickManager/NetworkHandle.h"
#include "HarwickManager/Reporting.h"
#include "Timer/VOstrelLibRTE.h"
#include "Timer/VTimerFactory.h"

namespace HarwickManager
{
namespace
{

const char* const kInterconnectFailure = "Director could not inter-connect resource.";

// A null entry is what a builder returns for a type it does not serve; it has no id to compare.
template <typename T> T* FindResource(const VResourceContainer<T>& resources, const VResourceId& id)
{
    for (unsigned index = 0; index < resources.Size(); ++index)
    {
        T* pResource = resources.At(index);
        if (pResource != NULL && pResource->GetResourceId() == id)
            return pResource;
    }
    return NULL;
}

// Each element goes to the builder as a copy, so the handle's list keeps its pointers.
template <typename T>
void DestroyResources(IBuilder& builder, const VResourceContainer<T>& resources,
                      void (IBuilder::*destroy)(T*&))
{
    for (unsigned index = 0; index < resources.Size(); ++index)
    {
        T* pResource = resources.At(index);
        (builder.*destroy)(pResource);
    }
}

// Only the run-time environment behind the timer library's own factory takes the network lock.
VOstrelLibRTE* RuntimeEnvironmentOf(ITimerFactory* pTimerFactory)
{
    VTimerFactory* pRteTimerFactory = dynamic_cast<VTimerFactory*>(pTimerFactory);
    if (pRteTimerFactory == NULL)
        return NULL;
    return dynamic_cast<VOstrelLibRTE*>(pRteTimerFactory->GetOstrelLibRte());
}

} // namespace

// Names the builder for one operation and forgets it however the operation leaves.
class VDirector::VBuilderScope
{
public:
    VBuilderScope(VDirector& director, IBuilder& builder) : mDirector(director)
    {
        mDirector.mpBuilder = &builder;
    }
    ~VBuilderScope() { mDirector.mpBuilder = NULL; }

    VBuilderScope(const VBuilderScope&) = delete;
    VBuilderScope& operator=(const VBuilderScope&) = delete;

private:
    VDirector& mDirector;
};

IDirector::IDirector() {}

IDirector::IDirector(const IDirector&) {}

IDirector& IDirector::operator=(const IDirector&)
{
    return *this;
}

IDirector::~IDirector() {}

// Never destroyed, so that a host's static objects may still tear their networks down at exit.
IDirector* IDirector::Instance()
{
    static VDirector* const pDirector = new VDirector;
    return pDirector;
}

VDirector::VDirector() : mpBuilder(NULL) {}

VDirector::~VDirector() {}

// A failure gives back, through the same builder, whatever the network still records, and then
// leaves unchanged. Should that release fail as well, the network is left as it is, since
// deleting it would leave its lock and its handles to resources still alive.
INetworkHandle* VDirector::BuildNetwork(IDiagnosticTopology& topology, IBuilder& builder)
{
    VBuilderScope builderScope(*this, builder);
    ITimerFactory* pTimerFactory = mpBuilder->GetTimerFactory();
    VNetworkHandle* pNewNetworkHandle = new VNetworkHandle();
    INetworkHandle* pNetworkHandle = pNewNetworkHandle;
    try
    {
        pNetworkHandle->SetTimerFactory(pTimerFactory);
        HandOverNetworkLock(pTimerFactory, *pNetworkHandle);
        pNewNetworkHandle->ReserveHandles(topology.GetEcuNodes().Size(),
                                          topology.GetFuncGroupNodes().Size());
        InterconnectNodes(topology, *pNewNetworkHandle);
    }
    catch (...)
    {
        try
        {
            ReleaseNetwork(pNetworkHandle);
        }
        catch (...)
        {
            // The caller is told of the first failure, the cause.
        }
        throw;
    }
    return pNetworkHandle;
}

void VDirector::DestroyNetwork(INetworkHandle*& iopNetworkHandle, IBuilder& builder)
{
    HARWICK_ASSERT(iopNetworkHandle != NULL);
    if (iopNetworkHandle == NULL)
        return;
    VBuilderScope builderScope(*this, builder);
    // A release that fails half-way leaves deleted handles in the lists; the caller must not be
    // able to hand them over again.
    INetworkHandle* pNetworkHandle = iopNetworkHandle;
    iopNetworkHandle = NULL;
    ReleaseNetwork(pNetworkHandle);
}

// The record is made before the environment is handed the lock, so that no lock handed over goes
// unrecorded.
void VDirector::HandOverNetworkLock(ITimerFactory* pTimerFactory, INetworkHandle& network)
{
    VOstrelLibRTE* pRte = RuntimeEnvironmentOf(pTimerFactory);
    if (pRte == NULL)
        return;
    CRITICAL_SECTION* pNetworkLock = network.GetNetworkLock();
    HARWICK_ASSERT(pNetworkLock != NULL);
    const auto held =
        std::find_if(mLockHandOvers.begin(), mLockHandOvers.end(),
                     [pRte](const VLockHandOver& handOver) { return handOver.mpRte == pRte; });
    if (held == mLockHandOvers.end())
        mLockHandOvers.push_back(VLockHandOver{pRte, &network});
    else
        held->mpNetwork = &network;
    pRte->SetNetworkLock(pNetworkLock);
}

// The environment must not keep the lock of a network handle that is about to be deleted; one
// that was handed a later network's lock since is left alone.
void VDirector::TakeBackNetworkLock(const INetworkHandle& network)
{
    const auto held = std::find_if(mLockHandOvers.begin(), mLockHandOvers.end(),
                                   [&network](const VLockHandOver& handOver)
                                   { return handOver.mpNetwork == &network; });
    if (held == mLockHandOvers.end())
        return;
    held->mpRte->SetNetworkLock(NULL);
    mLockHandOvers.erase(held);
}

void VDirector::InterconnectNodes(IDiagnosticTopology& topology, VNetworkHandle& network)
{
    InterconnectBusSystemProxy(topology.GetBusSystemNode(), network);

    const VContainerEcuNode& ecuNodes = topology.GetEcuNodes();
    for (unsigned index = 0; index < ecuNodes.Size(); ++index)
        InterconnectEcu(ecuNodes.At(index), network);

    // Groups find their members among the ECU handles, so every ECU is complete first.
    const VContainerFuncGroupNode& funcGroupNodes = topology.GetFuncGroupNodes();
    for (unsigned index = 0; index < funcGroupNodes.Size(); ++index)
        InterconnectFuncGroup(funcGroupNodes.At(index), network);
}

// The destroy operations leave the lists unchanged, so they can be walked while their handles go.
// The environment is handed a null lock only after the proxy, the last resource, is given back,
// so that the lock stays valid while the modules release their resources.
void VDirector::ReleaseNetwork(INetworkHandle*& iopNetworkHandle)
{
    INetworkHandle& network = *iopNetworkHandle;
    for (unsigned index = 0; index < network.GetFuncGroupHandles()->Size(); ++index)
    {
        IFuncGroupHandle* pFuncGroupHandle = network.GetFuncGroupHandles()->At(index);
        ReleaseFuncGroup(network, pFuncGroupHandle);
    }
    for (unsigned index = 0; index < network.GetEcuHandles()->Size(); ++index)
    {
        IEcuHandle* pEcuHandle = network.GetEcuHandles()->At(index);
        ReleaseEcu(network, pEcuHandle);
    }
    IBusSystemProxy* pBusSystemProxy = network.GetBusSystemProxy();
    ReleaseBusSystemProxy(network, pBusSystemProxy);
    TakeBackNetworkLock(network);
    delete iopNetworkHandle;
    iopNetworkHandle = NULL;
}

IBusSystemProxy* VDirector::InterconnectBusSystemProxy(VDiagnosticNode& node,
                                                       INetworkHandle& network)
{
    IBusSystemProxy* pBusSystemProxy =
        mpBuilder->BuildBusSystemProxy(node.GetResourceId(), network);
    network.SetBusSystemProxy(pBusSystemProxy);
    return pBusSystemProxy;
}

// Only the links are guarded: a failure while the resources are made leaves them recorded, for the
// failed build to give back. A failed link takes the node's own entry out before the node is
// released, so that releasing the failed network does not visit it again, even when its release
// fails half-way; whatever a callback listed meanwhile stays, for the failed build to give back.
IEcuHandle* VDirector::InterconnectEcu(VEcuNode& node, VNetworkHandle& network)
{
    IEcuHandle* pEcuHandle = network.CreateEcuHandle(node.GetResourceId().GetKey());
    BuildTransmitters(node.GetTransmitterNodes(), network, *pEcuHandle);

    const VContainerReceiverNode& receiverNodes = node.GetReceiverNodes();
    for (unsigned index = 0; index < receiverNodes.Size(); ++index)
    {
        IReceiver* pReceiver =
            mpBuilder->BuildReceiver(receiverNodes.At(index).GetResourceId(), network);
        pEcuHandle->AddReceiver(pReceiver);
    }

    IDiagChannelPhys* pDiagChannelPhys =
        mpBuilder->BuildDiagChannelPhys(node.GetDiagChannelPhysNode().GetResourceId(), network);
    pEcuHandle->SetDiagChannelPhys(pDiagChannelPhys);

    try
    {
        // The handle was made by this network, so its lists hold what was built, in order.
        const VTransmitterContainer& transmitters = *pEcuHandle->GetTransmitters();
        const VReceiverContainer& receivers = *pEcuHandle->GetReceivers();
        const VContainerLink& links = node.GetLinks();
        for (unsigned index = 0; index < links.Size(); ++index)
            BuildEcuLink(links.At(index), pDiagChannelPhys, transmitters, receivers);
    }
    catch (...)
    {
        network.ForgetEcuHandle(pEcuHandle);
        ReleaseEcu(network, pEcuHandle);
        throw;
    }
    return pEcuHandle;
}

IFuncGroupHandle* VDirector::InterconnectFuncGroup(VFuncGroupNode& node, VNetworkHandle& network)
{
    IFuncGroupHandle* pFuncGroupHandle =
        network.CreateFuncGroupHandle(node.GetResourceId().GetKey());
    BuildTransmitters(node.GetTransmitterNodes(), network, *pFuncGroupHandle);

    IDiagChannelFunc* pDiagChannelFunc =
        mpBuilder->BuildDiagChannelFunc(node.GetDiagChannelFuncNode().GetResourceId(), network);
    pFuncGroupHandle->SetDiagChannelFunc(pDiagChannelFunc);

    try
    {
        const VTransmitterContainer& transmitters = *pFuncGroupHandle->GetTransmitters();
        const VContainerLink& links = node.GetLinks();
        for (unsigned index = 0; index < links.Size(); ++index)
            BuildFuncGroupLink(links.At(index), pDiagChannelFunc, transmitters);
        JoinEcus(node.GetEcuNodes(), network, *pFuncGroupHandle);
    }
    catch (...)
    {
        network.ForgetFuncGroupHandle(pFuncGroupHandle);
        ReleaseFuncGroup(network, pFuncGroupHandle);
        throw;
    }
    return pFuncGroupHandle;
}

// The network no longer names the proxy by the time the builder destroys it.
void VDirector::ReleaseBusSystemProxy(INetworkHandle& network, IBusSystemProxy*& iopBusSystemProxy)
{
    network.SetBusSystemProxy(NULL);
    mpBuilder->DestroyBusSystemProxy(iopBusSystemProxy);
}

void VDirector::ReleaseEcu(INetworkHandle& network, IEcuHandle*& iopEcuHandle)
{
    VTransmitterContainer* pTransmitters = iopEcuHandle->GetTransmitters();
    VReceiverContainer* pReceivers = iopEcuHandle->GetReceivers();
    IDiagChannelPhys* pDiagChannelPhys = iopEcuHandle->GetDiagChannelPhys();
    DestroyResources(*mpBuilder, *pTransmitters, &IBuilder::DestroyTransmitter);
    DestroyResources(*mpBuilder, *pReceivers, &IBuilder::DestroyReceiver);
    mpBuilder->DestroyDiagChannel(pDiagChannelPhys);
    network.DestroyEcuHandle(iopEcuHandle);
}

void VDirector::ReleaseFuncGroup(INetworkHandle& network, IFuncGroupHandle*& iopFuncGroupHandle)
{
    IDiagChannelFunc* pDiagChannelFunc = iopFuncGroupHandle->GetDiagChannelFunc();
    VTransmitterContainer* pTransmitters = iopFuncGroupHandle->GetTransmitters();
    DestroyResources(*mpBuilder, *pTransmitters, &IBuilder::DestroyTransmitter);
    mpBuilder->DestroyDiagChannel(pDiagChannelFunc);
    network.DestroyFuncGroupHandle(iopFuncGroupHandle);
}

ITransmitter* VDirector::FindTransmitter(const VTransmitterContainer& transmitters,
                                         const VResourceId& id)
{
    return FindResource(transmitters, id);
}

IReceiver* VDirector::FindReceiver(const VReceiverContainer& receivers, const VResourceId& id)
{
    return FindResource(receivers, id);
}

// A group whose builder gave it no functional channel has no channel to match.
IDiagChannel* VDirector::MatchesChannel(IDiagChannel* pChannel, const VResourceId& id)
{
    if (pChannel == NULL || !(pChannel->GetResourceId() == id))
        return NULL;
    return pChannel;
}

// A null transmitter is recorded as the builder returned it.
template <typename THandle>
void VDirector::BuildTransmitters(const VContainerTransmitterNode& transmitterNodes,
                                  INetworkHandle& network, THandle& handle)
{
    for (unsigned index = 0; index < transmitterNodes.Size(); ++index)
    {
        ITransmitter* pTransmitter =
            mpBuilder->BuildTransmitter(transmitterNodes.At(index).GetResourceId(), network);
        handle.AddTransmitter(pTransmitter);
    }
}

// Source: the channel over a transmitter over a receiver, the first made among equal ids.
void VDirector::BuildEcuLink(const VLink& link, IDiagChannelPhys* pDiagChannelPhys,
                             const VTransmitterContainer& transmitters,
                             const VReceiverContainer& receivers)
{
    const VResourceId sourceId = link.GetSrcResourceId();
    if (MatchesChannel(pDiagChannelPhys, sourceId) != NULL)
        return BuildEcuLinkFrom(*pDiagChannelPhys, link, transmitters, receivers);
    ITransmitter* pTransmitter = FindTransmitter(transmitters, sourceId);
    if (pTransmitter != NULL)
        return BuildEcuLinkFrom(*pTransmitter, link, transmitters, receivers);
    IReceiver* pReceiver = FindReceiver(receivers, sourceId);
    if (pReceiver != NULL)
        return BuildEcuLinkFrom(*pReceiver, link, transmitters, receivers);
    HARWICK_FATAL(kInterconnectFailure);
}

// Target: a transmitter over a receiver; the channel is never a target.
template <typename TSource>
void VDirector::BuildEcuLinkFrom(TSource& source, const VLink& link,
                                 const VTransmitterContainer& transmitters,
                                 const VReceiverContainer& receivers)
{
    const VResourceId targetId = link.GetTgtResourceId();
    ITransmitter* pTransmitter = FindTransmitter(transmitters, targetId);
    if (pTransmitter != NULL)
        return mpBuilder->BuildLink(source, *pTransmitter);
    IReceiver* pReceiver = FindReceiver(receivers, targetId);
    if (pReceiver != NULL)
        return mpBuilder->BuildLink(source, *pReceiver);
    HARWICK_FATAL(kInterconnectFailure);
}

// Source: the functional channel over a transmitter. A group has no receivers.
void VDirector::BuildFuncGroupLink(const VLink& link, IDiagChannelFunc* pDiagChannelFunc,
                                   const VTransmitterContainer& transmitters)
{
    const VResourceId sourceId = link.GetSrcResourceId();
    if (MatchesChannel(pDiagChannelFunc, sourceId) != NULL)
        return BuildFuncGroupLinkFrom(*pDiagChannelFunc, link, transmitters);
    ITransmitter* pTransmitter = FindTransmitter(transmitters, sourceId);
    if (pTransmitter != NULL)
        return BuildFuncGroupLinkFrom(*pTransmitter, link, transmitters);
    HARWICK_FATAL(kInterconnectFailure);
}

// Target: only a transmitter. A channel source is linked as its IDiagChannel base.
template <typename TSource>
void VDirector::BuildFuncGroupLinkFrom(TSource& source, const VLink& link,
                                       const VTransmitterContainer& transmitters)
{
    const VResourceId targetId = link.GetTgtResourceId();
    ITransmitter* pTransmitter = FindTransmitter(transmitters, targetId);
    if (pTransmitter == NULL)
        HARWICK_FATAL(kInterconnectFailure);
    mpBuilder->BuildLink(source, *pTransmitter);
}

// A member is joined to the first ECU handle of its name.
void VDirector::JoinEcus(const VContainerEcuNode& ecuNodes, INetworkHandle& network,
                         IFuncGroupHandle& funcGroupHandle)
{
    IEcuHandleContainer* pEcuHandles = network.GetEcuHandles();
    for (unsigned index = 0; index < ecuNodes.Size(); ++index)
    {
        IEcuHandle* pEcuHandle = pEcuHandles->Find(ecuNodes.At(index).GetResourceId().GetKey());
        if (pEcuHandle == NULL)
            HARWICK_FATAL(kInterconnectFailure);
        funcGroupHandle.AddEcuHandle(pEcuHandle);
        pEcuHandle->AddFuncGroupHandle(&funcGroupHandle);
        IDiagChannelFunc* pDiagChannelFunc = funcGroupHandle.GetDiagChannelFunc();
        if (pDiagChannelFunc == NULL)
            HARWICK_FATAL(kInterconnectFailure);
        pDiagChannelFunc->AddDiagChannelPhys(pEcuHandle->GetDiagChannelPhys());
    }
}

} // namespace HarwickManager
