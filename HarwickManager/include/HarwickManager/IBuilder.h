#pragma once

#include "ComModule/IBusSystemProxy.h"
#include "ComModule/IReceiver.h"
#include "ComModule/ITransmitter.h"
#include "DiagCom/IDiagChannel.h"
#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/INetworkHandle.h"
#include "Timer/ITimerFactory.h"
#include "Topology/VResourceId.h"

namespace HarwickManager
{

/// Makes, links and releases every resource of a network for the director.
///
/// Every resource a build operation returns belongs to the component that made it (a com module
/// or the diagnostic communication manager); the caller keeps the pointer, never deletes it, and
/// gives it back to the matching destroy operation of the same builder object. A builder must
/// outlive everything it built. Failures are thrown as VFatalException after a trace record.
///
/// Every destroy operation must accept null and leave it alone. The director hands back what the
/// network records, as it records it: the null a transmitter or receiver build returned for a
/// type the builder does not serve, and, after a failed build, the entries of what was never
/// made: the null proxy when BuildBusSystemProxy failed, the null channel of a node that failed
/// before its channel was built.
class HARWICKMANAGER_API IBuilder
{
public:
    IBuilder() {}
    /// Copies nothing: the interface has no data.
    IBuilder(const IBuilder&) {}
    /// Assigns nothing: the interface has no data.
    IBuilder& operator=(const IBuilder&) { return *this; }
    virtual ~IBuilder();

    /// The one bus-system proxy of a network, from the id of the topology's bus-system node;
    /// never null. Called before any other resource of the network is built.
    virtual IBusSystemProxy* BuildBusSystemProxy(const VResourceId& id,
                                                 INetworkHandle& network) = 0;
    /// The physical channel of an ECU; the id's type must be "Phys".
    virtual IDiagChannelPhys* BuildDiagChannelPhys(const VResourceId& id,
                                                   INetworkHandle& network) = 0;
    /// The functional channel of a functional group; the id's type must be "Func".
    virtual IDiagChannelFunc* BuildDiagChannelFunc(const VResourceId& id,
                                                   INetworkHandle& network) = 0;
    /// A transmitter of a type the builder serves; null for any other type. The network's
    /// bus-system proxy and timer factory must be set.
    virtual ITransmitter* BuildTransmitter(const VResourceId& id, INetworkHandle& network) = 0;
    /// A receiver of a type (and role) the builder serves; null for any other.
    virtual IReceiver* BuildReceiver(const VResourceId& id, INetworkHandle& network) = 0;
    /// Gives the proxy back to the component that made it, which may reset iopProxy.
    virtual void DestroyBusSystemProxy(IBusSystemProxy*& iopProxy) = 0;
    /// Gives a functional channel back to the diagnostic communication manager.
    virtual void DestroyDiagChannel(IDiagChannelFunc*& iopChannel) = 0;
    /// Gives a physical channel back to the diagnostic communication manager.
    virtual void DestroyDiagChannel(IDiagChannelPhys*& iopChannel) = 0;
    /// Gives a transmitter back to the module its type names, as BuildTransmitter chose it.
    virtual void DestroyTransmitter(ITransmitter*& iopTransmitter) = 0;
    /// Gives a receiver back to the module its type and role name, as BuildReceiver chose it.
    virtual void DestroyReceiver(IReceiver*& iopReceiver) = 0;
    /// Makes the channel know the receiver (its LinkReceiver); the receiver is not told.
    virtual void BuildLink(IDiagChannelPhys& source, IReceiver& target) = 0;
    /// Makes the channel know the transmitter (its LinkTransmitter).
    virtual void BuildLink(IDiagChannel& source, ITransmitter& target) = 0;
    /// Makes the first receiver know the second (its LinkReceiver).
    virtual void BuildLink(IReceiver& source, IReceiver& target) = 0;
    /// Makes the receiver know the transmitter (its LinkTransmitter).
    virtual void BuildLink(IReceiver& source, ITransmitter& target) = 0;
    /// Makes the transmitter know the receiver (its LinkReceiver).
    virtual void BuildLink(ITransmitter& source, IReceiver& target) = 0;
    /// Makes the first transmitter know the second (its LinkTransmitter).
    virtual void BuildLink(ITransmitter& source, ITransmitter& target) = 0;
    /// The timer factory of the network's timed resources; the builder or whoever gave it to
    /// the builder keeps it. Asked for once at the start of every network build.
    virtual ITimerFactory* GetTimerFactory() = 0;
};

} // namespace HarwickManager
