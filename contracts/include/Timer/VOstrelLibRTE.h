#pragma once

#include "Timer/IOstrelLibRTE.h"

/// The host's run-time environment: owns the compact transport-protocol run-time environment and
/// records the network lock it is handed.
class VOstrelLibRTE : public IOstrelLibRTE
{
public:
    /// An environment with no network lock.
    VOstrelLibRTE();
    ~VOstrelLibRTE() override;

    VOstrelLibRTE(const VOstrelLibRTE&) = delete;
    VOstrelLibRTE& operator=(const VOstrelLibRTE&) = delete;

    Quern::RTE* GetQuernRte() override;
    CRITICAL_SECTION* GetNetworkLock() const override;
    void SetNetworkLock(CRITICAL_SECTION* pNetworkLock) override;

private:
    Quern::RTE mQuernRte;
    CRITICAL_SECTION* mpNetworkLock;
};
