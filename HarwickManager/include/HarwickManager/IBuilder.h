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

// Makes, links and releases every resource of a network for the director. Every resource it
// returns belongs to the component that made it and goes back through the same builder object.
class HARWICKMANAGER_API IBuilder
{
public:
    IBuilder() {}
    IBuilder(const IBuilder&) {}
    IBuilder& operator=(const IBuilder&) { return *this; }
    virtual ~IBuilder();

    virtual IBusSystemProxy* BuildBusSystemProxy(const VResourceId& id,
                                                 INetworkHandle& network) = 0;
    virtual IDiagChannelPhys* BuildDiagChannelPhys(const VResourceId& id,
                                                   INetworkHandle& network) = 0;
    virtual IDiagChannelFunc* BuildDiagChannelFunc(const VResourceId& id,
                                                   INetworkHandle& network) = 0;
    // Null for a type the builder does not serve.
    virtual ITransmitter* BuildTransmitter(const VResourceId& id, INetworkHandle& network) = 0;
    virtual IReceiver* BuildReceiver(const VResourceId& id, INetworkHandle& network) = 0;
    virtual void DestroyBusSystemProxy(IBusSystemProxy*& iopProxy) = 0;
    virtual void DestroyDiagChannel(IDiagChannelFunc*& iopChannel) = 0;
    virtual void DestroyDiagChannel(IDiagChannelPhys*& iopChannel) = 0;
    virtual void DestroyTransmitter(ITransmitter*& iopTransmitter) = 0;
    virtual void DestroyReceiver(IReceiver*& iopReceiver) = 0;
    virtual void BuildLink(IDiagChannelPhys& source, IReceiver& target) = 0;
    virtual void BuildLink(IDiagChannel& source, ITransmitter& target) = 0;
    virtual void BuildLink(IReceiver& source, IReceiver& target) = 0;
    virtual void BuildLink(IReceiver& source, ITransmitter& target) = 0;
    virtual void BuildLink(ITransmitter& source, IReceiver& target) = 0;
    virtual void BuildLink(ITransmitter& source, ITransmitter& target) = 0;
    virtual ITimerFactory* GetTimerFactory() = 0;
};

} // namespace HarwickManager
