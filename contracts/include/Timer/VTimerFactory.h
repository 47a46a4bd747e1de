#pragma once

#include <memory>
#include <mutex>

#include "Ordered/VOrderedRegistry.h"
#include "Timer/IOstrelLibRTE.h"
#include "Timer/ITimerFactory.h"

/// The timer library's factory over a run-time environment. It keeps the timers it made until they
/// are destroyed; one never destroyed is reported by name through the log sink when the factory
/// goes, and deleted then.
class VTimerFactory : public ITimerFactory
{
public:
    /// A factory over rte, which must outlive it.
    explicit VTimerFactory(IOstrelLibRTE& rte);
    ~VTimerFactory() override;

    VTimerFactory(const VTimerFactory&) = delete;
    VTimerFactory& operator=(const VTimerFactory&) = delete;

    /// A timer owned by the factory until DestroyTimer.
    ITimer* CreateTimer(unsigned timeoutMs, const char* name) override;
    /// Null is accepted. A timer this factory did not make is reported and left alone, pointer
    /// and all.
    void DestroyTimer(ITimer*& iopTimer) override;
    /// "OstrelLibRTE", the kind of factory.
    const char* GetFactoryType() const override;

    /// The environment the factory was made over.
    IOstrelLibRTE* GetOstrelLibRte() const;

private:
    IOstrelLibRTE* mpRte;
    std::mutex mMutex;
    // By the pointer handed out, so that a tear-down of many timers stays linear.
    VOrderedRegistry<const ITimer*, std::unique_ptr<ITimer>> mLiveTimers;
};
