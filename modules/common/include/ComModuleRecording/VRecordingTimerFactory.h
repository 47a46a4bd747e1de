#pragma once

#include <string>

#include "ComModuleRecording/VLiveResources.h"
#include "Timer/ITimerFactory.h"

// A module's own timer factory. Its timers keep what they were made with and whether they run;
// nothing times them. The factory owns the timers it made until they are destroyed.
class VRecordingTimerFactory final : public ITimerFactory
{
public:
    explicit VRecordingTimerFactory(std::string factoryType);

    ITimer* CreateTimer(unsigned timeoutMs, const char* name) override;
    // Null, and a timer of another factory, are left alone.
    void DestroyTimer(ITimer*& iopTimer) override;
    const char* GetFactoryType() const override;

private:
    std::string mFactoryType;
    VLiveResources mTimers;
};
