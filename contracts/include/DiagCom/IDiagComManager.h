/*
 * The interface of the manager that makes and destroys diagnostic channels, each created for an id
 * on a given network.
 */
#pragma once

#include "ComModule/HarwickForward.h"
#include "DiagCom/IDiagChannel.h"
#include "Topology/VResourceId.h"

class IDiagComManager
{
public:
    // The process-wide manager.
    static IDiagComManager* Instance();

    virtual ~IDiagComManager();

    virtual IDiagChannelPhys* CreateDiagChannelPhys(const VResourceId& id,
                                                    HarwickManager::INetworkHandle& network) = 0;
    virtual IDiagChannelFunc* CreateDiagChannelFunc(const VResourceId& id,
                                                    HarwickManager::INetworkHandle& network) = 0;
    // The pointer is taken by reference, so its exact type picks the overload; an IDiagChannel
    // pointer fits neither.
    virtual void DestroyDiagChannel(IDiagChannelFunc*& iopChannel) = 0;
    virtual void DestroyDiagChannel(IDiagChannelPhys*& iopChannel) = 0;
};
