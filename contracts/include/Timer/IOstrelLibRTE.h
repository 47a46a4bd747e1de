#pragma once

#include "Platform/HarwickWindows.h"
#include "Timer/QuernRte.h"

class IOstrelLibRTE
{
public:
    virtual ~IOstrelLibRTE();

    virtual Quern::RTE* GetQuernRte() = 0;
    virtual CRITICAL_SECTION* GetNetworkLock() const = 0;
    // The lock of the network being built, valid until the network's handle is deleted. Null
    // means "no network": the director hands it over before it deletes the handle whose lock the
    // environment holds, once the network's resources have been given back.
    virtual void SetNetworkLock(CRITICAL_SECTION* pNetworkLock) = 0;
};
