#pragma once

#include <string>

#include "Timer/ITimer.h"

/// A timer that keeps what it was made with and whether it runs; whoever made it does the timing.
class VTimer : public ITimer
{
public:
    /// A null name is kept as the empty name.
    VTimer(unsigned timeoutMs, const char* name);
    ~VTimer() override;

    void Start() override;
    void Stop() override;
    bool IsRunning() const override;
    unsigned GetTimeout() const override;
    const char* GetName() const override;

private:
    unsigned mTimeoutMs;
    std::string mName;
    bool mbRunning;
};
