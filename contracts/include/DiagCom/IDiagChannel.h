/*
 * Interfaces of the diagnostic channels: a common base that takes transmitters and a parameter
 * provider, a physical channel that also takes receivers and an ECU name, and a functional channel
 * that gathers physical ones.
 */
#pragma once

#include "ComModule/IReceiver.h"
#include "ComModule/ITransmitter.h"
#include "Topology/IComParamProvider.h"
#include "Topology/VResourceId.h"

// Slots the library never calls are reserved, so that the tables keep the order managers rely on.
class IDiagChannel
{
public:
    virtual ~IDiagChannel();

    virtual const VResourceId& GetResourceId() const = 0;
    virtual void LinkTransmitter(ITransmitter* pTransmitter) = 0;
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void SetComParamProvider(IComParamProvider* pProvider) = 0;
};

// The base is virtual, so a class that derives from several channel interfaces has one
// IDiagChannel. Getting from that base back to a derived interface takes dynamic_cast; static_cast
// does not compile.
class IDiagChannelPhys : public virtual IDiagChannel
{
public:
    virtual void LinkReceiver(IReceiver* pReceiver) = 0;
    virtual void ReservedPhys1() {}
    virtual void ReservedPhys2() {}
    virtual void ReservedPhys3() {}
    virtual void ReservedPhys4() {}
    virtual void ReservedPhys5() {}
    virtual void ReservedPhys6() {}
    virtual void SetEcuName(const char* ecuName) = 0;
};

class IDiagChannelFunc : public virtual IDiagChannel
{
public:
    virtual void AddDiagChannelPhys(IDiagChannelPhys* pDiagChannelPhys) = 0;
};
