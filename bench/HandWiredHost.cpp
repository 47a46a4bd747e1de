/*
 * Wires a diagnostic network by hand. SetUp walks a topology, has the com module and the
 * diagnostic manager make the resources, links them by id and starts the bus-system proxy;
 * TearDown stops the proxy and gives them back. The proxy is made first because transmitters and
 * receivers are created with it, and ECUs come before functional groups because a group finds its
 * members by name. Nodes point at one another across the two vectors, so both are reserved to full
 * size before their first node is built.
 */
#include "HandWiredHost.h"

#include <cstdint>
#include <cstring>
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

// It holds no state, so one instance can be passed to every create call and shared by several
// hosts.
VNoNetwork gNoNetwork;

// A linear search in creation order; the first match wins and null means no match. The pointer
// leads into the vector, so it holds only until that vector grows.
template <typename T> const T* FindById(const std::vector<T>& made, const VResourceId& id)
{
    for (const T& entry : made)
        if (entry.mpResource->GetResourceId() == id)
            return &entry;
    return nullptr;
}

// The link's source as the library picks it: the channel, a transmitter, a receiver.
template <typename TSource, typename TNode>
void LinkTarget(TSource& source, const TNode& node, const VResourceId& targetId)
{
    // Transmitters are searched first, so an id found in both lists links to the transmitter. A
    // target in neither list leaves the source unlinked and raises no error.
    if (const auto* pTransmitter = FindById(node.mTransmitters, targetId))
        return source.LinkTransmitter(pTransmitter->mpResource);
    if (const auto* pReceiver = FindById(node.mReceivers, targetId))
        source.LinkReceiver(pReceiver->mpResource);
}

bool IsWord(const char* text, const char* word)
{
    return std::strcmp(text, word) == 0;
}

// The types the standard RTE builder serves through its compact transport-protocol module.
bool IsServedTransmitter(const VResourceId& id)
{
    return IsWord(id.GetType(), "IsoTp");
}

bool IsServedReceiver(const VResourceId& id)
{
    // The role matters for "Can" alone: "Can" with "Uudt" is served, "Can" with another role is
    // not, and "IsoTp" is served whatever its role. As a transmitter, "Can" is refused in either
    // case.
    return IsWord(id.GetType(), "IsoTp") ||
           (IsWord(id.GetType(), "Can") && IsWord(id.GetRole(), "Uudt"));
}

IComModule& Maker(bool served, IComModule& module)
{
    // Callers pass through here before the create call, so the module is never asked for a
    // resource of an unserved type.
    if (!served)
        throw std::runtime_error("a resource of a type no module serves");
    return module;
}

} // namespace

// Module and manager are kept by reference and must outlive the host, since TearDown still calls
// them.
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
    // The parameter is the proxy's key, a comma and the RTE's address in decimal: key "K" with an
    // address of 0x1000 gives "K,4096". The string is a temporary that dies at the end of this
    // statement, so the proxy has to copy what it wants to keep.
    mpProxy->Initialize((std::string(proxyId.GetKey()) + "," +
                         std::to_string(reinterpret_cast<std::uintptr_t>(mpRte)))
                            .c_str());
    const VContainerEcuNode& ecus = topology.GetEcuNodes();
    // mEcusByName and the groups' mRelated hold addresses of elements of mEcus. Without the full
    // reservation, a later emplace_back could move the nodes and leave those addresses dangling.
    mEcus.reserve(ecus.Size());
    mEcusByName.reserve(ecus.Size());
    for (unsigned index = 0; index < ecus.Size(); ++index)
        BuildEcu(ecus.At(index));
    const VContainerFuncGroupNode& groups = topology.GetFuncGroupNodes();
    // The same holds here: each ECU's mRelated keeps the address of its group.
    mFuncGroups.reserve(groups.Size());
    for (unsigned index = 0; index < groups.Size(); ++index)
        BuildFuncGroup(groups.At(index));
    // The provider goes out once all channels exist and are linked, and before Start, so that the
    // proxy starts on a network that is complete.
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
    // Groups go before ECUs because a functional channel was given its members' physical channels.
    // The proxy goes last, as the transmitters and receivers were created with it.
    for (VNode& group : mFuncGroups)
        DestroyNode(group);
    for (VNode& ecu : mEcus)
        DestroyNode(ecu);
    mModule.DestroyBusSystemProxy(mpProxy);
    // The map and the mRelated lists point into the two vectors, so all three are emptied
    // together.
    mFuncGroups.clear();
    mEcus.clear();
    mEcusByName.clear();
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
    // The node is appended empty and filled in place, so the address stored in the map at the end
    // is that of the final element.
    mEcus.emplace_back();
    VNode& ecu = mEcus.back();
    BuildTransmitters(node.GetTransmitterNodes(), ecu);
    const VContainerReceiverNode& receivers = node.GetReceiverNodes();
    ecu.mReceivers.reserve(receivers.Size());
    for (unsigned index = 0; index < receivers.Size(); ++index)
    {
        const VResourceId& id = receivers.At(index).GetResourceId();
        IComModule& maker = Maker(IsServedReceiver(id), mModule);
        // The maker is stored beside the resource so that DestroyNode returns it to the module
        // that created it. No timer factory is passed.
        ecu.mReceivers.push_back({maker.CreateReceiver(id, mpProxy, nullptr), &maker});
    }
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
        // The source may be the channel, a transmitter or a receiver, tried in that order. For a
        // link from transmitter T to receiver R, the channel's id differs, T is found among the
        // transmitters, and LinkTarget then calls LinkReceiver on T with R. A link whose source
        // matches none of them is skipped.
        if (pChannel->GetResourceId() == sourceId)
            LinkTarget(*pChannel, ecu, targetId);
        else if (const auto* pTransmitter = FindById(ecu.mTransmitters, sourceId))
            LinkTarget(*pTransmitter->mpResource, ecu, targetId);
        else if (const auto* pReceiver = FindById(ecu.mReceivers, sourceId))
            LinkTarget(*pReceiver->mpResource, ecu, targetId);
    }
    // The key is copied into a std::string. If two ECUs share a name, emplace keeps the first
    // entry.
    mEcusByName.emplace(id.GetKey(), &ecu);
}

void VHandWiredHost::BuildFuncGroup(const VFuncGroupNode& node)
{
    mFuncGroups.emplace_back();
    VNode& group = mFuncGroups.back();
    BuildTransmitters(node.GetTransmitterNodes(), group);
    IDiagChannelFunc* pChannel =
        mManager.CreateDiagChannelFunc(node.GetDiagChannelFuncNode().GetResourceId(), gNoNetwork);
    group.mpFunc = pChannel;
    const VContainerLink& links = node.GetLinks();
    // The channel is taken as the source of each link without reading the source id. The target
    // has to be one of the group's own transmitters.
    for (unsigned index = 0; index < links.Size(); ++index)
        pChannel->LinkTransmitter(
            FindById(group.mTransmitters, links.At(index).GetTgtResourceId())->mpResource);
    const VContainerEcuNode& members = node.GetEcuNodes();
    group.mRelated.reserve(members.Size());
    for (unsigned index = 0; index < members.Size(); ++index)
    {
        // BuildEcu must already have registered each member under the same key, which is why SetUp
        // builds all ECUs first.
        VNode* pMember = mEcusByName.find(members.At(index).GetResourceId().GetKey())->second;
        pChannel->AddDiagChannelPhys(pMember->mpPhys);
        pMember->mRelated.push_back(&group);
        group.mRelated.push_back(pMember);
    }
}

void VHandWiredHost::BuildTransmitters(const VContainerTransmitterNode& nodes, VNode& node)
{
    // This runs before any link of the node is made, since FindById searches the list filled here.
    node.mTransmitters.reserve(nodes.Size());
    for (unsigned index = 0; index < nodes.Size(); ++index)
    {
        const VResourceId& id = nodes.At(index).GetResourceId();
        IComModule& maker = Maker(IsServedTransmitter(id), mModule);
        node.mTransmitters.push_back({maker.CreateTransmitter(id, mpProxy, nullptr), &maker});
    }
}

void VHandWiredHost::DestroyNode(VNode& node)
{
    // The loops take non-const references because the destroy calls receive the stored pointer by
    // reference and may reset it.
    for (VMade<ITransmitter>& transmitter : node.mTransmitters)
        transmitter.mpMaker->DestroyTransmitter(transmitter.mpResource);
    for (VMade<IReceiver>& receiver : node.mReceivers)
        receiver.mpMaker->DestroyReceiver(receiver.mpResource);
    // An ECU node has mpPhys set and a group node mpFunc, so the null tests decide which overload
    // of DestroyDiagChannel runs.
    if (node.mpPhys != nullptr)
        mManager.DestroyDiagChannel(node.mpPhys);
    if (node.mpFunc != nullptr)
        mManager.DestroyDiagChannel(node.mpFunc);
}
