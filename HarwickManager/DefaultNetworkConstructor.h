#pragma once

#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/INetworkHandle.h"
#include "Timer/VOstrelLibRTE.h"
#include "Timer/VTimerFactory.h"
#include "Topology/VSubnetComParamConfigColl.h"

namespace HarwickManager
{

class VKestStandardRteBuilder;

// Sets communication up from a configuration and the host's run-time environment, and tears it
// down again. Between the two calls it holds the builder, the timer factory and the network.
class HARWICKMANAGER_API VDefaultNetworkConstructor
{
public:
    VDefaultNetworkConstructor();
    // Releases what is still held; an exception from the proxy, the director or the builder
    // passes through to the code that destroys a named object or calls delete. It cannot pass
    // where destruction is noexcept: inside std::unique_ptr, a standard container, or a
    // destructor of the host's own that is not declared noexcept(false), and not during
    // unwinding; there it ends the process. A host that must see it calls
    // DeinitializeCommunication first.
    ~VDefaultNetworkConstructor() noexcept(false);

    // A copy would release the same builder, timer factory and network twice.
    VDefaultNetworkConstructor(const VDefaultNetworkConstructor&) = delete;
    VDefaultNetworkConstructor& operator=(const VDefaultNetworkConstructor&) = delete;

    bool IsInitialized();
    INetworkHandle* GetNetworkHandle();

    // Throws VFatalException "Network construction failed"; the cause is in the trace record
    // before it. Call DeinitializeCommunication before initialising again, after a failure too.
    INetworkHandle& InitializeCommunication(const VSubnetComParamConfigColl& config,
                                            VOstrelLibRTE& rte);
    void DeinitializeCommunication();

private:
    void ReleaseNetwork();

    bool mbInitialized;
    INetworkHandle* mpNetworkHandle;
    VKestStandardRteBuilder* mpBuilder;
    VTimerFactory* mpTimerFactory;
};

} // namespace HarwickManager
