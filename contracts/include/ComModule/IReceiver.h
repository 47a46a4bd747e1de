#pragma once

#include "Topology/VResourceId.h"

class ITransmitter;

// Slots the library never calls are reserved, so that the table keeps the order modules rely on.
class IReceiver
{
public:
    virtual ~IReceiver();

    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual const VResourceId& GetResourceId() const = 0;
    virtual void Reserved9() {}
    virtual void LinkTransmitter(ITransmitter* pTransmitter) = 0;
    virtual void LinkReceiver(IReceiver* pReceiver) = 0;
};
