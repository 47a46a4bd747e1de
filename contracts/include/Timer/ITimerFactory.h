/*
 * Makes and destroys timers behind an interface; DestroyTimer takes the pointer by reference, so
 * an implementation can change the caller's copy.
 */
#pragma once

#include "Timer/ITimer.h"

class ITimerFactory
{
public:
    virtual ~ITimerFactory();

    virtual ITimer* CreateTimer(unsigned timeoutMs, const char* name) = 0;
    virtual void DestroyTimer(ITimer*& iopTimer) = 0;
    virtual const char* GetFactoryType() const = 0;
};
