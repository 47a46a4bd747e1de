#include "HandWiredHost.h"

#include <cstdint>
#include <stdexcept>

#include "HarwickManager/INetworkHandle.h"

namespace
{

// The modules' and the manager's operations take a network; the host has none to give.
class VNoNetwork : public HarwickManager::INetworkHandle
{
public:
    HarwickManager::IEcuHandle* CreateEcuHandle(const char*) override { return nullptr; }
    HarwickManager::IFuncGroupHandle* CreateFuncGroupHandle(const char*) override
    {
        return nullptr;
    }
    void DestroyEcuHandle(HarwickManager::IEcuHandle*&) override {}
    void DestroyFuncGroupHandle(HarwickManager::IFuncGroupHandle*&) override {}
    void AddEcuHandle(HarwickManager::IEcuHandle*) override {}
    HarwickManager::IEcuHandleContainer* GetEcuHandles() override { return nullptr; }
    void AddFuncGroupHandle(HarwickManager::IFuncGroupHandle*) override {}
    HarwickManager::IFuncGroupHandleContainer* GetFuncGroupHandles() override { return nullptr; }
    IBusSystemProxy* GetBusSystemProxy() override { return nullptr; }
    void SetBusSystemProxy(IBusSystemProxy*) override {}
    ITimerFactory* GetTimerFactory() override { return nullptr; }
    void SetTimerFactory(ITimerFactory*) override {}
    void SetComParamProvider(IComParamProvider*) override {}
    CRITICAL_SECTION* GetNetworkLock() override { return nullptr; }
};

VNoNetwork gNoNetwork;

template <typename T> T* FindById(const std::vector<T*>& resources, const VResourceId& id)
{
    for (T* pResource : resources)
        if (pResource->GetResourceId() == id)
            return pResource;
    return nullptr;
}

// The link's source as the library picks it: the channel, a transmitter, a receiver.
template <typename TSource, typename TNode>
void LinkTarget(TSource& source, const TNode& node, const VResourceId& targetId)
{
    if (ITransmitter* pTransmitter = FindById(node.mTransmitters, targetId))
        return source.LinkTransmitter(pTransmitter);
    if (IReceiver* pReceiver = FindById(node.mReceivers, targetId))
        source.LinkReceiver(pReceiver);
}

} // namespace

VHandWiredHost::VHandWiredHost(IComModule& module, IDiagComManager& manager, const void* pRte)
    : mModule(module), mManager(manager), mpRte(pRte), mpProxy(nullptr)
{
}

void VHandWiredHost::SetUp(const IDiagnosticTopology& topology, IComParamProvider& provider)
{
    const VResourceId proxyId = topology.GetBusSystemNode().GetResourceId();
    if (!mModule.IsBusSystemProxyAvailable())
        throw std::runtime_error("the module offers no bus-system proxy");
    mpProxy = mModule.CreateBusSystemProxy(proxyId, gNoNetwork);
    mpProxy->Initialize((std::string(proxyId.GetKey()) + "," +
                         std::to_string(reinterpret_cast<std::uintptr_t>(mpRte)))
                            .c_str());
    const VContainerEcuNode& ecus = topology.GetEcuNodes();
    mEcus.reserve(ecus.Size());
    for (unsigned index = 0; index < ecus.Size(); ++index)
        BuildEcu(ecus.At(index));
    const VContainerFuncGroupNode& groups = topology.GetFuncGroupNodes();
    for (unsigned index = 0; index < groups.Size(); ++index)
        BuildFuncGroup(groups.At(index));
    for (const VNode& ecu : mEcus)
        ecu.mpPhys->SetComParamProvider(&provider);
    for (const VNode& group : mFuncGroups)
        group.mpFunc->SetComParamProvider(&provider);
    mpProxy->SetComParamProvider(&provider);
    mpProxy->Start();
}

void VHandWiredHost::TearDown()
{
    mpProxy->Stop();
    for (VNode& group : mFuncGroups)
        DestroyNode(group);
    for (VNode& ecu : mEcus)
        DestroyNode(ecu);
    mModule.DestroyBusSystemProxy(mpProxy);
    mFuncGroups.clear();
    mEcus.clear();
    mChannelsByEcu.clear();
}

void VHandWiredHost::SetUpFromConfig(const VSubnetComParamConfigColl& config)
{
    IComParamProvider* pProvider = VHarwickConfigBuilder::CreateComParamProvider(config);
    IDiagnosticTopology* pTopology = VHarwickConfigBuilder::CreateDiagTopology(
        config, VHarwickConfigBuilder::eDiagnosticTopology);
    SetUp(*pTopology, *pProvider);
    VHarwickConfigBuilder::Destroy(pTopology);
    VHarwickConfigBuilder::Destroy(pProvider);
}

void VHandWiredHost::BuildEcu(const VEcuNode& node)
{
    VNode ecu;
    ecu.mTransmitters = BuildTransmitters(node.GetTransmitterNodes());
    const VContainerReceiverNode& receivers = node.GetReceiverNodes();
    for (unsigned index = 0; index < receivers.Size(); ++index)
        ecu.mReceivers.push_back(
            mModule.CreateReceiver(receivers.At(index).GetResourceId(), mpProxy, nullptr));
    IDiagChannelPhys* pChannel =
        mManager.CreateDiagChannelPhys(node.GetDiagChannelPhysNode().GetResourceId(), gNoNetwork);
    const VResourceId id = node.GetResourceId();
    pChannel->SetEcuName(id.GetKey());
    ecu.mpPhys = pChannel;
    const VContainerLink& links = node.GetLinks();
    for (unsigned index = 0; index < links.Size(); ++index)
    {
        const VLink& link = links.At(index);
        const VResourceId sourceId = link.GetSrcResourceId();
        const VResourceId targetId = link.GetTgtResourceId();
        if (pChannel->GetResourceId() == sourceId)
            LinkTarget(*pChannel, ecu, targetId);
        else if (ITransmitter* pTransmitter = FindById(ecu.mTransmitters, sourceId))
            LinkTarget(*pTransmitter, ecu, targetId);
        else if (IReceiver* pReceiver = FindById(ecu.mReceivers, sourceId))
            LinkTarget(*pReceiver, ecu, targetId);
    }
    mChannelsByEcu.emplace(id.GetKey(), pChannel);
    mEcus.push_back(std::move(ecu));
}

void VHandWiredHost::BuildFuncGroup(const VFuncGroupNode& node)
{
    VNode group;
    group.mTransmitters = BuildTransmitters(node.GetTransmitterNodes());
    IDiagChannelFunc* pChannel =
        mManager.CreateDiagChannelFunc(node.GetDiagChannelFuncNode().GetResourceId(), gNoNetwork);
    group.mpFunc = pChannel;
    const VContainerLink& links = node.GetLinks();
    for (unsigned index = 0; index < links.Size(); ++index)
        pChannel->LinkTransmitter(
            FindById(group.mTransmitters, links.At(index).GetTgtResourceId()));
    const VContainerEcuNode& members = node.GetEcuNodes();
    for (unsigned index = 0; index < members.Size(); ++index)
        pChannel->AddDiagChannelPhys(
            mChannelsByEcu.find(members.At(index).GetResourceId().GetKey())->second);
    mFuncGroups.push_back(std::move(group));
}

std::vector<ITransmitter*> VHandWiredHost::BuildTransmitters(const VContainerTransmitterNode& nodes)
{
    std::vector<ITransmitter*> transmitters;
    for (unsigned index = 0; index < nodes.Size(); ++index)
        transmitters.push_back(
            mModule.CreateTransmitter(nodes.At(index).GetResourceId(), mpProxy, nullptr));
    return transmitters;
}

void VHandWiredHost::DestroyNode(VNode& node)
{
    for (ITransmitter* pTransmitter : node.mTransmitters)
        mModule.DestroyTransmitter(pTransmitter);
    for (IReceiver* pReceiver : node.mReceivers)
        mModule.DestroyReceiver(pReceiver);
    if (node.mpPhys != nullptr)
        mManager.DestroyDiagChannel(node.mpPhys);
    if (node.mpFunc != nullptr)
        mManager.DestroyDiagChannel(node.mpFunc);
}
