/*
 * Gives the timer interfaces and Quern::RTE their out-of-line destructors, which do nothing
 * themselves.
 */
#include "Timer/IOstrelLibRTE.h"
#include "Timer/ITimer.h"
#include "Timer/ITimerFactory.h"
#include "Timer/QuernRte.h"

ITimer::~ITimer() {}

ITimerFactory::~ITimerFactory() {}

IOstrelLibRTE::~IOstrelLibRTE() {}

namespace Quern
{

RTE::RTE() {}

RTE::~RTE() {}

} // namespace Quern
