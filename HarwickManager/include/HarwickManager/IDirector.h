#pragma once

#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/IBuilder.h"
#include "HarwickManager/INetworkHandle.h"
#include "Topology/IDiagnosticTopology.h"

namespace HarwickManager
{

/// Knows the order in which a network is assembled from a topology and taken apart again; the
/// builder makes every resource. A host with a builder of its own calls it directly (see
/// @ref sequence).
class HARWICKMANAGER_API IDirector
{
public:
    /// The process-wide director; never null, and never destroyed, so that a host's static
    /// objects may still tear their networks down at exit.
    static IDirector* Instance();

    IDirector();
    /// Copies nothing: the interface has no data.
    IDirector(const IDirector& other);
    /// Assigns nothing: the interface has no data.
    IDirector& operator=(const IDirector& other);
    virtual ~IDirector();

    /// Builds the network the topology describes with the builder: the bus-system proxy, then
    /// every ECU, then every functional group. The caller owns the result and gives it back to
    /// DestroyNetwork with the same builder. A failed build gives back through the builder what
    /// it had made, and its exception (VFatalException from a failed step) leaves.
    virtual INetworkHandle* BuildNetwork(IDiagnosticTopology& topology, IBuilder& builder) = 0;
    /// Destroys every resource of the network through the builder (functional groups, ECUs,
    /// then the proxy), deletes the handles and empties iopNetworkHandle, which must not be null;
    /// it is emptied also when a destroy call throws: what it had not reached then stays with
    /// its makers.
    virtual void DestroyNetwork(INetworkHandle*& iopNetworkHandle, IBuilder& builder) = 0;
};

} // namespace HarwickManager
