#include "Timer/VTimerFactory.h"

#include <algorithm>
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
    for (ITimer* pTimer : mLiveTimers)
    {
        Report("Timer never destroyed: ", *pTimer);
        delete pTimer;
    }
}

ITimer* VTimerFactory::CreateTimer(unsigned timeoutMs, const char* name)
{
    ITimer* pTimer = new VTimer(timeoutMs, name);
    std::lock_guard<std::mutex> lock(mMutex);
    mLiveTimers.push_back(pTimer);
    return pTimer;
}

// Deleting a timer of another maker would free what this factory never allocated.
void VTimerFactory::DestroyTimer(ITimer*& iopTimer)
{
    if (!iopTimer)
        return;
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = std::find(mLiveTimers.begin(), mLiveTimers.end(), iopTimer);
    if (found == mLiveTimers.end())
    {
        Report("Timer factory asked to destroy a timer it did not make: ", *iopTimer);
        return;
    }
    delete *found;
    mLiveTimers.erase(found);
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
