#pragma once

#include "Topology/VResourceId.h"

class ITransmitter;

/// Slots the library never calls are reserved, so that the table keeps the order modules rely on.
/// A com module's receiver of one ECU's responses, made and given back by its module.
class IReceiver
{
public:
    virtual ~IReceiver();

    /// @name Reserved slots
    /// @{
    /** Never called by the library; they keep the table's order. */
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    /// @}
    /// The resource's identity, as the topology names it.
    virtual const VResourceId& GetResourceId() const = 0;
    /// Reserved slot: never called by the library; a module may leave it alone.
    virtual void Reserved9() {}
    /// Records a link to the transmitter of the same ECU, as the link tables name it.
    virtual void LinkTransmitter(ITransmitter* pTransmitter) = 0;
    /// Records a link to another receiver, as the link tables name it.
    virtual void LinkReceiver(IReceiver* pReceiver) = 0;
};
