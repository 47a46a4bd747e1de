/*
 * Hands out its own Quern::RTE and a network lock that it neither creates nor frees; the lock is
 * null until one is set.
 */
#include "Timer/VOstrelLibRTE.h"

VOstrelLibRTE::VOstrelLibRTE() : mpNetworkLock(nullptr) {}

VOstrelLibRTE::~VOstrelLibRTE() {}

Quern::RTE* VOstrelLibRTE::GetQuernRte()
{
    return &mQuernRte;
}

CRITICAL_SECTION* VOstrelLibRTE::GetNetworkLock() const
{
    return mpNetworkLock;
}

void VOstrelLibRTE::SetNetworkLock(CRITICAL_SECTION* pNetworkLock)
{
    mpNetworkLock = pNetworkLock;
}
