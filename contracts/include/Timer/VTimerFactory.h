#pragma once

#include "Timer/IOstrelLibRTE.h"
#include "Timer/ITimerFactory.h"

// The timer library's factory over a run-time environment.
class VTimerFactory : public ITimerFactory
{
public:
    explicit VTimerFactory(IOstrelLibRTE& rte);
    ~VTimerFactory() override;

    VTimerFactory(const VTimerFactory&) = delete;
    VTimerFactory& operator=(const VTimerFactory&) = delete;

    ITimer* CreateTimer(unsigned timeoutMs, const char* name) override;
    void DestroyTimer(ITimer*& iopTimer) override;
    const char* GetFactoryType() const override;

    IOstrelLibRTE* GetOstrelLibRte() const;

private:
    IOstrelLibRTE* mpRte;
    unsigned mLiveTimers;
};
