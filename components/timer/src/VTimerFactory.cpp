#include "Timer/VTimerFactory.h"

#include <sstream>
#include <string>

#include "LogSink/Log.h"

namespace
{

// Keeps what it was made with and whether it runs; the run-time environment does the timing.
class VTimer : public ITimer
{
public:
    VTimer(unsigned timeoutMs, const char* name) : mTimeoutMs(timeoutMs), mName(name ? name : "") {}

    void Start() override { mbRunning = true; }
    void Stop() override { mbRunning = false; }
    bool IsRunning() const override { return mbRunning; }
    unsigned GetTimeout() const override { return mTimeoutMs; }
    const char* GetName() const override { return mName.c_str(); }

private:
    unsigned mTimeoutMs;
    std::string mName;
    bool mbRunning = false;
};

} // namespace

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
