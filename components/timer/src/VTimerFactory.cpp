#include "Timer/VTimerFactory.h"

#include <memory>
#include <sstream>

#include "LogSink/Log.h"
#include "Timer/VTimer.h"

namespace
{

void Report(const char* what, const ITimer& timer)
{
    if (!LoggingIsInitialized())
        return;
    std::ostringstream text;
    text << what << timer.GetName() << '\n';
    Log(__FILE__, __LINE__, 0x80000000UL, VLevelError, text.str().c_str());
}

} // namespace

VTimerFactory::VTimerFactory(IOstrelLibRTE& rte) : mpRte(&rte) {}

// A timer its users never gave back is a leak worth reporting; its code stays, so it goes now.
VTimerFactory::~VTimerFactory()
{
    for (const std::unique_ptr<ITimer>& pTimer : mLiveTimers)
        Report("Timer never destroyed: ", *pTimer);
}

// The timer is owned before it is recorded, so that a failing record does not lose it. A live
// timer's address is new to the record.
ITimer* VTimerFactory::CreateTimer(unsigned timeoutMs, const char* name)
{
    std::unique_ptr<ITimer> pTimer = std::make_unique<VTimer>(timeoutMs, name);
    ITimer* pHandedOut = pTimer.get();
    std::lock_guard<std::mutex> lock(mMutex);
    mLiveTimers.Add(pHandedOut, std::move(pTimer));
    return pHandedOut;
}

// Deleting a timer of another maker would free what this factory never allocated.
void VTimerFactory::DestroyTimer(ITimer*& iopTimer)
{
    if (!iopTimer)
        return;
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mLiveTimers.Erase(iopTimer))
    {
        Report("Timer factory asked to destroy a timer it did not make: ", *iopTimer);
        return;
    }
    iopTimer = nullptr;
}

const char* VTimerFactory::GetFactoryType() const
{
    return "OstrelLibRTE";
}

IOstrelLibRTE* VTimerFactory::GetOstrelLibRte() const
{
    return mpRte;
}
