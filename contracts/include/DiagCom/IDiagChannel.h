#pragma once

#include "ComModule/IReceiver.h"
#include "ComModule/ITransmitter.h"
#include "Topology/IComParamProvider.h"
#include "Topology/VResourceId.h"

/// Slots the library never calls are reserved, so that the tables keep the order managers rely on.
class IDiagChannel
{
public:
    virtual ~IDiagChannel();

    /// The channel's identity, as the topology names it.
    virtual const VResourceId& GetResourceId() const = 0;
    /// Records a linked transmitter; a request goes out through the first that carries
    /// requests (IRequestTransmitter).
    virtual void LinkTransmitter(ITransmitter* pTransmitter) = 0;
    /// @name Reserved slots
    /// @{
    /** Never called by the library; they keep the table's order. */
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    /// @}
    /// The parameters of the channel's ECU or group.
    virtual void SetComParamProvider(IComParamProvider* pProvider) = 0;
};

/// An ECU's physical channel. Requests: IDiagRequestChannel, through dynamic_cast.
class IDiagChannelPhys : public virtual IDiagChannel
{
public:
    /// Records a linked receiver.
    virtual void LinkReceiver(IReceiver* pReceiver) = 0;
    /// @name Reserved slots
    /// @{
    /** Never called by the library; they keep the table's order. */
    virtual void ReservedPhys1() {}
    virtual void ReservedPhys2() {}
    virtual void ReservedPhys3() {}
    virtual void ReservedPhys4() {}
    virtual void ReservedPhys5() {}
    virtual void ReservedPhys6() {}
    /// @}
    /// The name of the channel's ECU; the text lives only during the call.
    virtual void SetEcuName(const char* ecuName) = 0;
};

/// A functional group's channel. Requests: IDiagRequestChannel, through dynamic_cast.
class IDiagChannelFunc : public virtual IDiagChannel
{
public:
    /// Adds a member ECU's physical channel, in member order.
    virtual void AddDiagChannelPhys(IDiagChannelPhys* pDiagChannelPhys) = 0;
};
