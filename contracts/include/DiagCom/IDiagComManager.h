#pragma once

#include "ComModule/HarwickForward.h"
#include "DiagCom/IDiagChannel.h"
#include "Topology/VResourceId.h"

/// The diagnostic communication manager: it makes the diagnostic channels that a builder
/// links to the com modules' transmitters and receivers, and owns them until they are given back.
class IDiagComManager
{
public:
    /// The process-wide manager.
    static IDiagComManager* Instance();

    virtual ~IDiagComManager();

    /// An ECU's physical channel for the resource id of the network.
    virtual IDiagChannelPhys* CreateDiagChannelPhys(const VResourceId& id,
                                                    HarwickManager::INetworkHandle& network) = 0;
    /// A functional group's channel for the resource id of the network.
    virtual IDiagChannelFunc* CreateDiagChannelFunc(const VResourceId& id,
                                                    HarwickManager::INetworkHandle& network) = 0;
    /// Gives the channel back and empties iopChannel; null is left alone.
    virtual void DestroyDiagChannel(IDiagChannelFunc*& iopChannel) = 0;
    /// Gives the channel back and empties iopChannel; null is left alone.
    virtual void DestroyDiagChannel(IDiagChannelPhys*& iopChannel) = 0;
};
