#include "ComModuleRecording/VRecordingTimerFactory.h"

namespace
{

class VRecordingTimer final : public ITimer
{
public:
    VRecordingTimer(unsigned timeoutMs, std::string name)
        : mTimeoutMs(timeoutMs), mName(std::move(name)), mbRunning(false)
    {
    }

    void Start() override { mbRunning = true; }
    void Stop() override { mbRunning = false; }
    bool IsRunning() const override { return mbRunning; }
    unsigned GetTimeout() const override { return mTimeoutMs; }
    const char* GetName() const override { return mName.c_str(); }

private:
    unsigned mTimeoutMs;
    std::string mName;
    bool mbRunning;
};

} // namespace

VRecordingTimerFactory::VRecordingTimerFactory(std::string factoryType)
    : mFactoryType(std::move(factoryType))
{
}

ITimer* VRecordingTimerFactory::CreateTimer(unsigned timeoutMs, const char* name)
{
    const std::string timerName = name ? name : "";
    return mTimers.Keep<ITimer>(std::make_unique<VRecordingTimer>(timeoutMs, timerName),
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
