#pragma once

#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/INetworkHandle.h"
#include "Timer/VOstrelLibRTE.h"
#include "Timer/VTimerFactory.h"
#include "Topology/VSubnetComParamConfigColl.h"

namespace HarwickManager
{

class VKestStandardRteBuilder;

/// The library's entry class: sets communication up from a configuration and the host's run-time
/// environment with the standard RTE builder, and tears it down again (see @ref sequence).
/// Between the two calls it holds the builder, the timer factory and the network.
class HARWICKMANAGER_API VDefaultNetworkConstructor
{
public:
    VDefaultNetworkConstructor();
    /// Releases what is still held, as DeinitializeCommunication does but without trace records;
    /// an exception from the proxy, the director or the builder passes through to the code that
    /// destroys a named object or calls delete. It cannot pass where destruction is noexcept:
    /// inside std::unique_ptr, a standard container, or a destructor of the host's own that is
    /// not declared noexcept(false), and not during unwinding; there it ends the process. A host
    /// that must see it calls DeinitializeCommunication first.
    ~VDefaultNetworkConstructor() noexcept(false);

    /// Deleted: a copy would release the same builder, timer factory and network twice.
    VDefaultNetworkConstructor(const VDefaultNetworkConstructor&) = delete;
    /// Deleted, as the copy constructor.
    VDefaultNetworkConstructor& operator=(const VDefaultNetworkConstructor&) = delete;

    /// Whether a network is set up: from a successful InitializeCommunication until
    /// DeinitializeCommunication.
    bool IsInitialized();
    /// The network held, or null.
    INetworkHandle* GetNetworkHandle();

    /// Builds the network the configuration describes, hands it the communication parameters,
    /// starts its bus-system proxy and returns it. The run-time environment must outlive the
    /// network. Throws VFatalException "Network construction failed"; the cause is in the trace
    /// record before it. Call DeinitializeCommunication before initialising again, after a
    /// failure too.
    INetworkHandle& InitializeCommunication(const VSubnetComParamConfigColl& config,
                                            VOstrelLibRTE& rte);
    /// Stops the proxy, destroys the network, if any, and releases the builder and the timer
    /// factory; from every state back to the one of a new object.
    void DeinitializeCommunication();

private:
    void ReleaseNetwork();

    bool mbInitialized;
    INetworkHandle* mpNetworkHandle;
    VKestStandardRteBuilder* mpBuilder;
    VTimerFactory* mpTimerFactory;
};

} // namespace HarwickManager
