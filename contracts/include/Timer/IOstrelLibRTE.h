#pragma once

#include "Platform/HarwickWindows.h"
#include "Timer/QuernRte.h"

class IOstrelLibRTE
{
public:
    virtual ~IOstrelLibRTE();

    virtual Quern::RTE* GetQuernRte() = 0;
    virtual CRITICAL_SECTION* GetNetworkLock() const = 0;
    virtual void SetNetworkLock(CRITICAL_SECTION* pNetworkLock) = 0;
};
