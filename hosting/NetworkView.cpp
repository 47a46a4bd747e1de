/*
 * Copies a built network into view structures for display. SnapshotNetwork goes through the bus
 * system, the ECUs and the functional groups, with the configuration alongside by position, so
 * that a resource that was not made can still be shown with its configured id. Module names, links
 * and com params are filled in only where a dynamic_cast finds a type that records them.
 * ForgetWhatSnapshotsDoNotRead trims a configuration to what these functions use, so the two must
 * change together.
 */
#include "NetworkView.h"

#include <cctype>

#include "ComModuleReadout/IRecordingResource.h"
#include "DiagCom/VDiagChannelPhys.h"
#include "HarwickManager/IEcuHandle.h"
#include "HarwickManager/IFuncGroupHandle.h"

using HarwickManager::IEcuHandle;
using HarwickManager::IFuncGroupHandle;

namespace
{

// "Transmitter" as the modules record it, "transmitter" as shown.
std::string LowerCase(std::string text)
{
    for (char& letter : text)
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return text;
}

void CopyId(const VResourceId& id, VResourceView& view)
{
    view.mKey = id.GetKey();
    view.mType = id.GetType();
    view.mRole = id.GetRole();
}

// Stands in for an empty slot: the id comes from the configuration and mbMade is not set. Past the
// end of the configured list only the kind is known.
VResourceView UnmadeResource(const char* kind, const std::vector<VResourceDesc>& configured,
                             std::size_t index)
{
    VResourceView view;
    view.mKind = kind;
    if (index < configured.size())
    {
        view.mKey = configured[index].mKey;
        view.mType = configured[index].mType;
        view.mRole = configured[index].mRole;
    }
    return view;
}

// One template for transmitters and receivers, which differ here only in their type and the kind
// shown.
template <typename TResource>
VResourceView ViewEndpoint(const char* kind, const TResource* pResource,
                           const std::vector<VResourceDesc>& configured, std::size_t index)
{
    if (!pResource)
        return UnmadeResource(kind, configured, index);
    VResourceView view;
    view.mKind = kind;
    view.mbMade = true;
    CopyId(pResource->GetResourceId(), view);
    // A resource that does not record is still shown as made, with its id but without module or
    // links.
    const auto* pRecording = dynamic_cast<const IRecordingLinkedResource*>(pResource);
    if (!pRecording)
        return view;
    view.mModule = pRecording->GetModuleName();
    for (const VRecordedLink& link : pRecording->GetLinks())
        view.mLinks.push_back(VLinkView{LowerCase(link.mKind), link.mKey});
    return view;
}

// Slots are matched to the configuration by position. This relies on the container keeping a null
// entry for a resource that was not made; if it closed the gap, later unmade ones would be shown
// with the wrong id.
template <typename TContainer>
std::vector<VResourceView> ViewEndpoints(const char* kind, const TContainer& container,
                                         const std::vector<VResourceDesc>& configured)
{
    std::vector<VResourceView> views;
    views.reserve(container.Size());
    for (unsigned index = 0; index < container.Size(); ++index)
        views.push_back(ViewEndpoint(kind, container.At(index), configured, index));
    return views;
}

// Unlike an endpoint, a missing channel gets no id from the configuration; its view holds the kind
// alone.
VResourceView ViewChannel(const IDiagChannel* pChannel)
{
    VResourceView view;
    view.mKind = "channel";
    if (!pChannel)
        return view;
    view.mbMade = true;
    CopyId(pChannel->GetResourceId(), view);
    const auto* pRecording = dynamic_cast<const VDiagChannel*>(pChannel);
    if (!pRecording)
        return view;
    for (const ITransmitter* pTransmitter : pRecording->GetLinkedTransmitters())
        view.mLinks.push_back(VLinkView{"transmitter", pTransmitter->GetResourceId().GetKey()});
    // Receivers are listed for a physical channel only, after the transmitters; other channels
    // show just their transmitters.
    if (const auto* pPhys = dynamic_cast<const VDiagChannelPhys*>(pChannel))
        for (const IReceiver* pReceiver : pPhys->GetLinkedReceivers())
            view.mLinks.push_back(VLinkView{"receiver", pReceiver->GetResourceId().GetKey()});
    view.mComParams = pRecording->GetComParams();
    return view;
}

// The id is there for every proxy, while the module, the started state, the initialization and the
// com params need one that records them.
VBusSystemView ViewBusSystem(const IBusSystemProxy& proxy)
{
    VBusSystemView view;
    const VResourceId& id = proxy.GetResourceId();
    view.mKey = id.GetKey();
    view.mType = id.GetType();
    view.mRole = id.GetRole();
    const auto* pRecording = dynamic_cast<const IRecordingBusSystemProxy*>(&proxy);
    if (!pRecording)
        return view;
    view.mModule = pRecording->GetModuleName();
    view.mbStarted = pRecording->IsStarted();
    view.mInitialization = pRecording->GetInitialization();
    view.mComParams = pRecording->GetComParams();
    return view;
}

// The configuration's entry of the same place, or an empty one for a network it did not describe.
template <typename TDesc> const TDesc& Configured(const std::vector<TDesc>& descs, unsigned index)
{
    // Static because a reference to it is returned, which must stay valid after the call.
    static const TDesc none{};
    return index < descs.size() ? descs[index] : none;
}

// Groups are listed by name only. Full views would lead back to the ECUs, since each group names
// its members in turn.
VEcuView ViewEcu(IEcuHandle& ecu, const VEcuDesc& configured)
{
    VEcuView view;
    view.mName = ecu.GetName();
    view.mChannel = ViewChannel(ecu.GetDiagChannelPhys());
    view.mTransmitters =
        ViewEndpoints("transmitter", *ecu.GetTransmitters(), configured.mTransmitters);
    view.mReceivers = ViewEndpoints("receiver", *ecu.GetReceivers(), configured.mReceivers);
    HarwickManager::IFuncGroupHandleContainer& groups = *ecu.GetFuncGroupHandles();
    view.mGroups.reserve(groups.Size());
    for (unsigned index = 0; index < groups.Size(); ++index)
        view.mGroups.push_back(groups.At(index)->GetName());
    return view;
}

// A group has no receivers, so only its transmitters are viewed, and its members are given by name
// as ViewEcu does with groups.
VFuncGroupView ViewFuncGroup(IFuncGroupHandle& group, const VFuncGroupDesc& configured)
{
    VFuncGroupView view;
    view.mName = group.GetName();
    view.mChannel = ViewChannel(group.GetDiagChannelFunc());
    view.mTransmitters =
        ViewEndpoints("transmitter", *group.GetTransmitters(), configured.mTransmitters);
    HarwickManager::IEcuHandleContainer& members = *group.GetEcuHandles();
    view.mMembers.reserve(members.Size());
    for (unsigned index = 0; index < members.Size(); ++index)
        view.mMembers.push_back(members.At(index)->GetName());
    return view;
}

// Its memory too, which clear() would keep.
template <typename T> void Release(std::vector<T>& iopList)
{
    // The temporary takes over the old buffer and frees it at the end of the statement, leaving
    // the list empty and without storage.
    std::vector<T>().swap(iopList);
}

} // namespace

// The configuration should be the one the network was built from, in the same order, since unmade
// resources are named by position alone.
VNetworkView SnapshotNetwork(HarwickManager::INetworkHandle& network,
                             const VSubnetComParamConfigColl& config)
{
    VNetworkView view;
    // Without a proxy the bus system's view stays as it was constructed.
    if (IBusSystemProxy* pProxy = network.GetBusSystemProxy())
        view.mBusSystem = ViewBusSystem(*pProxy);
    HarwickManager::IEcuHandleContainer& ecus = *network.GetEcuHandles();
    view.mEcus.reserve(ecus.Size());
    // The ECU at index 2 is paired with the third configured one; if only two are configured, it
    // gets an empty description and its unmade resources show no id.
    for (unsigned index = 0; index < ecus.Size(); ++index)
        view.mEcus.push_back(ViewEcu(*ecus.At(index), Configured(config.mEcus, index)));
    HarwickManager::IFuncGroupHandleContainer& groups = *network.GetFuncGroupHandles();
    view.mFuncGroups.reserve(groups.Size());
    for (unsigned index = 0; index < groups.Size(); ++index)
        view.mFuncGroups.push_back(
            ViewFuncGroup(*groups.At(index), Configured(config.mFuncGroups, index)));
    return view;
}

// The ECU and group entries stay, with their transmitter and receiver lists, so positions still
// match in later snapshots. Call it only once the configuration is no longer needed for set-up or
// CheckConfig, because links, group members and com params are gone afterwards.
void ForgetWhatSnapshotsDoNotRead(VSubnetComParamConfigColl* iopConfig)
{
    Release(iopConfig->mBusSystemComParams);
    for (VEcuDesc& ecu : iopConfig->mEcus)
    {
        Release(ecu.mLinks);
        Release(ecu.mComParams);
    }
    for (VFuncGroupDesc& group : iopConfig->mFuncGroups)
    {
        Release(group.mLinks);
        Release(group.mEcus);
        Release(group.mComParams);
    }
}
