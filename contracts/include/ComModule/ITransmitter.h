#pragma once

#include "Topology/VResourceId.h"

class IReceiver;

// Slots the library never calls are reserved, so that the table keeps the order modules rely on.
class ITransmitter
{
public:
    virtual ~ITransmitter();

    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual const VResourceId& GetResourceId() const = 0;
    virtual void Reserved6() {}
    virtual void LinkReceiver(IReceiver* pReceiver) = 0;
    virtual void LinkTransmitter(ITransmitter* pTransmitter) = 0;
};
