#pragma once

#include "Platform/HarwickWindows.h"
#include "Timer/QuernRte.h"

/// The host's run-time environment as the library sees it; it must outlive the network.
class IOstrelLibRTE
{
public:
    virtual ~IOstrelLibRTE();

    /// The transport-protocol run-time environment, owned by this object.
    virtual Quern::RTE* GetQuernRte() = 0;
    /// The lock last handed over by SetNetworkLock, or null.
    virtual CRITICAL_SECTION* GetNetworkLock() const = 0;
    /// The lock of the network being built, valid until the network's handle is deleted. Null
    /// means "no network": the director hands it over before it deletes the handle whose lock the
    /// environment holds, once the network's resources have been given back.
    virtual void SetNetworkLock(CRITICAL_SECTION* pNetworkLock) = 0;
};
