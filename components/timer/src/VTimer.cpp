/*
 * Records a timeout, a name and a running flag; Start and Stop set only the flag, so no time is
 * measured here and nothing expires.
 */
#include "Timer/VTimer.h"

VTimer::VTimer(unsigned timeoutMs, const char* name)
    : mTimeoutMs(timeoutMs), mName(name ? name : ""), mbRunning(false)
{
}

VTimer::~VTimer() {}

void VTimer::Start()
{
    mbRunning = true;
}

void VTimer::Stop()
{
    mbRunning = false;
}

bool VTimer::IsRunning() const
{
    return mbRunning;
}

unsigned VTimer::GetTimeout() const
{
    return mTimeoutMs;
}

const char* VTimer::GetName() const
{
    return mName.c_str();
}
