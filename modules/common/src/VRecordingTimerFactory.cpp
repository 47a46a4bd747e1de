/*
 * Makes timers, keeps ownership of each in mTimers until DestroyTimer is called for it, and hands
 * the caller a plain pointer.
 */
#include "ComModuleRecording/VRecordingTimerFactory.h"

#include "Timer/VTimer.h"

VRecordingTimerFactory::VRecordingTimerFactory(std::string factoryType)
    : mFactoryType(std::move(factoryType))
{
}

ITimer* VRecordingTimerFactory::CreateTimer(unsigned timeoutMs, const char* name)
{
    auto pTimer = std::make_unique<VTimer>(timeoutMs, name ? name : "");
    const char* timerName = pTimer->GetName();
    // The name is read before the move, which leaves pTimer empty.
    return mTimers.Keep<ITimer>(std::move(pTimer), "Timer", timerName);
}

void VRecordingTimerFactory::DestroyTimer(ITimer*& iopTimer)
{
    mTimers.Destroy(iopTimer);
}

const char* VRecordingTimerFactory::GetFactoryType() const
{
    return mFactoryType.c_str();
}
