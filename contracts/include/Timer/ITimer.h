#pragma once

/// A timer of a com module, made and given back by its ITimerFactory.
class ITimer
{
public:
    virtual ~ITimer();

    /// Starts the timeout.
    virtual void Start() = 0;
    /// Stops it; a timer not running is left alone.
    virtual void Stop() = 0;
    /// Whether it is running.
    virtual bool IsRunning() const = 0;
    /// The timeout in milliseconds it was made with.
    virtual unsigned GetTimeout() const = 0;
    /// The name it was made with.
    virtual const char* GetName() const = 0;
};
