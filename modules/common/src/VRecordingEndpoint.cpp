/*
 * Implements one recording class for both transmitters and receivers, the interface being its
 * template argument. The constructor stores what the endpoint was made with, the Link methods
 * append to a list of links through RecordLink, and the getters hand these back. Nothing is sent
 * or received.
 */
#include "ComModuleRecording/VRecordingEndpoint.h"

namespace
{

// Declared without a general definition, so that instantiating the endpoint for a third interface
// fails to build until its kind is given here.
template <typename TInterface> const char* KindOf();

template <> const char* KindOf<ITransmitter>()
{
    return RecordedKind::kTransmitter;
}

template <> const char* KindOf<IReceiver>()
{
    return RecordedKind::kReceiver;
}

} // namespace

// The id is copied, but the module name is held by reference and must outlive the endpoint. The
// proxy and timer factory are kept as plain pointers and are not owned.
template <typename TInterface>
VRecordingEndpoint<TInterface>::VRecordingEndpoint(const VResourceId& id,
                                                   const std::string& moduleName,
                                                   IBusSystemProxy* pProxy,
                                                   ITimerFactory* pTimerFactory)
    : mResourceId(id), mModuleName(moduleName), mpBusSystemProxy(pProxy),
      mpTimerFactory(pTimerFactory)
{
}

template <typename TInterface>
const VResourceId& VRecordingEndpoint<TInterface>::GetResourceId() const
{
    return mResourceId;
}

template <typename TInterface>
void VRecordingEndpoint<TInterface>::LinkReceiver(IReceiver* pReceiver)
{
    // The kind names the linked resource, not this one: a transmitter linked to a receiver records
    // "Receiver".
    RecordLink(RecordedKind::kReceiver, pReceiver);
}

template <typename TInterface>
void VRecordingEndpoint<TInterface>::LinkTransmitter(ITransmitter* pTransmitter)
{
    RecordLink(RecordedKind::kTransmitter, pTransmitter);
}

template <typename TInterface> const char* VRecordingEndpoint<TInterface>::GetKind() const
{
    return KindOf<TInterface>();
}

template <typename TInterface> const char* VRecordingEndpoint<TInterface>::GetModuleName() const
{
    return mModuleName.c_str();
}

template <typename TInterface>
const std::vector<VRecordedLink>& VRecordingEndpoint<TInterface>::GetLinks() const
{
    return mLinks;
}

template <typename TInterface>
IBusSystemProxy* VRecordingEndpoint<TInterface>::GetBusSystemProxy() const
{
    return mpBusSystemProxy;
}

template <typename TInterface>
ITimerFactory* VRecordingEndpoint<TInterface>::GetTimerFactory() const
{
    return mpTimerFactory;
}

// The key is copied now: the linked resource may be given back long before this one.
template <typename TInterface>
template <typename TLinked>
void VRecordingEndpoint<TInterface>::RecordLink(const char* kind, const TLinked* pLinked)
{
    // A null link leaves no entry. Linking the same resource twice leaves two, since duplicates
    // are not looked for.
    if (!pLinked)
        return;
    mLinks.push_back(VRecordedLink{kind, pLinked->GetResourceId().GetKey()});
}

// The member templates are defined in this source file and the header declares these two
// instantiations extern, so without them users of the class would not link.
template class VRecordingEndpoint<ITransmitter>;
template class VRecordingEndpoint<IReceiver>;
