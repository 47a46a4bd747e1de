#include "Timer/VTimerFactory.h"

#include <sstream>

#include "LogSink/Log.h"
#include "Timer/VTimer.h"

VTimerFactory::VTimerFactory(IOstrelLibRTE& rte) : mpRte(&rte), mLiveTimers(0) {}

// The factory does not own its timers; one its users never gave back is a leak worth reporting.
VTimerFactory::~VTimerFactory()
{
    if (mLiveTimers == 0 || !LoggingIsInitialized())
        return;
    std::ostringstream text;
    text << "Timer factory destroyed with " << mLiveTimers << " timers never destroyed\n";
    Log(__FILE__, __LINE__, 0x80000000UL, VLevelError, text.str().c_str());
}

ITimer* VTimerFactory::CreateTimer(unsigned timeoutMs, const char* name)
{
    ++mLiveTimers;
    return new VTimer(timeoutMs, name);
}

void VTimerFactory::DestroyTimer(ITimer*& iopTimer)
{
    if (!iopTimer)
        return;
    delete iopTimer;
    iopTimer = nullptr;
    --mLiveTimers;
}

const char* VTimerFactory::GetFactoryType() const
{
    return "OstrelLibRTE";
}

IOstrelLibRTE* VTimerFactory::GetOstrelLibRte() const
{
    return mpRte;
}
