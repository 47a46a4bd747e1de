#pragma once

#include <mutex>

#include "HarwickManagerC/HarwickManagerC.h"
#include "TraceLog.h"

// The time an open or close works with the library: it holds the process-wide lock, refuses to
// start inside the trace callback, and has the library's trace records go to the callback that
// was set when it began.
class VSetUpScope
{
public:
    // Throws VCallError from within the trace callback.
    explicit VSetUpScope(const char* function);

    VSetUpScope(const VSetUpScope&) = delete;
    VSetUpScope& operator=(const VSetUpScope&) = delete;

    const VTraceLog& Log() const { return mLog; }

private:
    // Marks this thread as inside for the scope's lifetime.
    class VInside
    {
    public:
        explicit VInside(const char* function);
        ~VInside();

        VInside(const VInside&) = delete;
        VInside& operator=(const VInside&) = delete;
    };

    VInside mInside;
    std::unique_lock<std::mutex> mLock;
    VTraceLog mLog;
};

void SetTraceCallback(harwick_trace_callback callback, void* context);
