#pragma once

#include "Topology/VResourceId.h"

class IReceiver;

/// Slots the library never calls are reserved, so that the table keeps the order modules rely on.
/// A com module's transmitter of one ECU's or functional group's requests, made and given
/// back by its module.
class ITransmitter
{
public:
    virtual ~ITransmitter();

    /// @name Reserved slots
    /// @{
    /** Never called by the library; they keep the table's order. */
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    /// @}
    /// The resource's identity, as the topology names it.
    virtual const VResourceId& GetResourceId() const = 0;
    /// Reserved slot: never called by the library; a module may leave it alone.
    virtual void Reserved6() {}
    /// Records a link to a receiver, as the link tables name it.
    virtual void LinkReceiver(IReceiver* pReceiver) = 0;
    /// Records a link to another transmitter, as the link tables name it.
    virtual void LinkTransmitter(ITransmitter* pTransmitter) = 0;
};
