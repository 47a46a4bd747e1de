#pragma once

#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/IBuilder.h"
#include "HarwickManager/INetworkHandle.h"
#include "Topology/IDiagnosticTopology.h"

namespace HarwickManager
{

// Knows the order in which a network is assembled from a topology and taken apart again; the
// builder makes every resource.
class HARWICKMANAGER_API IDirector
{
public:
    // The process-wide director; never null, and never destroyed.
    static IDirector* Instance();

    IDirector();
    IDirector(const IDirector& other);
    IDirector& operator=(const IDirector& other);
    virtual ~IDirector();

    // The caller owns the result and gives it back to DestroyNetwork with the same builder. A
    // failed build gives back through the builder what it had made, and its exception leaves.
    virtual INetworkHandle* BuildNetwork(IDiagnosticTopology& topology, IBuilder& builder) = 0;
    // Destroys every resource of the network through the builder and empties iopNetworkHandle,
    // also when a destroy call throws: what it had not reached then stays with its makers.
    virtual void DestroyNetwork(INetworkHandle*& iopNetworkHandle, IBuilder& builder) = 0;
};

} // namespace HarwickManager
