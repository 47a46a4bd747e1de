#include "ComModuleRecording/VRecordingTimerFactory.h"

#include "Timer/VTimer.h"

VRecordingTimerFactory::VRecordingTimerFactory(std::string factoryType)
    : mFactoryType(std::move(factoryType))
{
}

ITimer* VRecordingTimerFactory::CreateTimer(unsigned timeoutMs, const char* name)
{
    const std::string timerName = name ? name : "";
    return mTimers.Keep<ITimer>(std::make_unique<VTimer>(timeoutMs, timerName.c_str()),
                                "Timer " + timerName);
}

void VRecordingTimerFactory::DestroyTimer(ITimer*& iopTimer)
{
    mTimers.Destroy(iopTimer);
}

const char* VRecordingTimerFactory::GetFactoryType() const
{
    return mFactoryType.c_str();
}
