/*
 * Lets a caller start, stop and query a named timer without knowing its implementation.
 */
#pragma once

class ITimer
{
public:
    virtual ~ITimer();

    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual unsigned GetTimeout() const = 0;
    virtual const char* GetName() const = 0;
};
