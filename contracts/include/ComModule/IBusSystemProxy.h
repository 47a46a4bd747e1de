#pragma once

#include "Topology/IComParamProvider.h"
#include "Topology/VResourceId.h"

/// A com module's proxy of one bus system (for DoIP, the connection to the gateway), made
/// by the module's CreateBusSystemProxy and given back through its DestroyBusSystemProxy.
class IBusSystemProxy
{
public:
    virtual ~IBusSystemProxy();

    /// The text lives only during the call.
    virtual void Initialize(const char* parameters) = 0;
    /// Undoes Initialize before the proxy is given back.
    virtual void Deinitialize() = 0;
    /// The bus-system node's identity the proxy was made for.
    virtual const VResourceId& GetResourceId() const = 0;
    /// The bus system's parameters, which Start reads.
    virtual void SetComParamProvider(IComParamProvider* pProvider) = 0;
    /// Brings the bus system up (for DoIP: connects and activates routing); throws
    /// VFatalException when it cannot.
    virtual void Start() = 0;
    /// Takes the bus system down again; requests still outstanding end.
    virtual void Stop() = 0;
};
