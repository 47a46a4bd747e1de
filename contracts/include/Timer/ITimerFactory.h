#pragma once

#include "Timer/ITimer.h"

/// Makes the timers of a com module's resources and owns them until DestroyTimer.
class ITimerFactory
{
public:
    virtual ~ITimerFactory();

    /// A timer of timeoutMs milliseconds with the name.
    virtual ITimer* CreateTimer(unsigned timeoutMs, const char* name) = 0;
    /// Gives the timer back and empties iopTimer.
    virtual void DestroyTimer(ITimer*& iopTimer) = 0;
    /// The kind of factory, for the trace.
    virtual const char* GetFactoryType() const = 0;
};
