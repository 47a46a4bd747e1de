#include "SetUpScope.h"

#include <string>

#include "CallGuard.h"

namespace
{

// The director, the module directory and the log sink are one for the whole process.
std::mutex gSetUpMutex;

// Set while this thread is inside an open or close, which is where the trace callback runs.
thread_local bool tbInsideSetUp = false;

struct VTraceCallback
{
    harwick_trace_callback mCallback = nullptr;
    void* mpContext = nullptr;
};

std::mutex gCallbackMutex;
VTraceCallback gCallback;

VTraceCallback CurrentCallback()
{
    std::lock_guard<std::mutex> lock(gCallbackMutex);
    return gCallback;
}

VTraceEcho EchoTo(const VTraceCallback& callback)
{
    if (!callback.mCallback)
        return VTraceEcho();
    return [callback](const char* file, unsigned long line, unsigned long mask, VLevel level,
                      const char* text)
    { callback.mCallback(callback.mpContext, file, line, mask, static_cast<int>(level), text); };
}

} // namespace

VSetUpScope::VInside::VInside(const char* function)
{
    if (tbInsideSetUp)
        throw VCallError(HARWICK_ERROR_INVALID_ARGUMENT,
                         std::string(function) + ": called from within the trace callback");
    tbInsideSetUp = true;
}

VSetUpScope::VInside::~VInside()
{
    tbInsideSetUp = false;
}

VSetUpScope::VSetUpScope(const char* function)
    : mInside(function), mLock(gSetUpMutex), mLog(EchoTo(CurrentCallback()))
{
}

void SetTraceCallback(harwick_trace_callback callback, void* context)
{
    std::lock_guard<std::mutex> lock(gCallbackMutex);
    gCallback = VTraceCallback{callback, context};
}
