/*
 * Keeps one last-error string per thread, which Succeed clears, Fail fills and LastError exposes,
 * and supplies the status-carrying exception that Require throws for a null pointer.
 */
#include "CallGuard.h"

namespace
{

thread_local std::string tLastError;

} // namespace

VCallError::VCallError(harwick_status status, const std::string& message)
    : std::runtime_error(message), mStatus(status)
{
}

harwick_status Succeed() noexcept
{
    tLastError.clear();
    return HARWICK_OK;
}

// Without memory for the message the caller still learns that the call failed.
harwick_status Fail(harwick_status status, const char* message) noexcept
{
    try
    {
        tLastError = message;
    }
    catch (...)
    {
        tLastError.clear();
        return HARWICK_ERROR_INTERNAL;
    }
    return status;
}

const char* LastError() noexcept
{
    // The pointer leads into this thread's own string, so its next Succeed or Fail may invalidate
    // it.
    return tLastError.c_str();
}

void Require(const void* pointer, const char* function, const char* name)
{
    if (!pointer)
        throw VCallError(HARWICK_ERROR_INVALID_ARGUMENT,
                         std::string(function) + ": " + name + " is null");
}
