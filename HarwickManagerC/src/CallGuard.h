#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "HarwickManagerC/HarwickManagerC.h"
#include "Utility/VException.h"

// Runs the body of a C call so that no exception leaves it, and keeps the calling thread's last
// error.

// A failure with the status the caller sees.
class VCallError : public std::runtime_error
{
public:
    VCallError(harwick_status status, const std::string& message);

    harwick_status Status() const { return mStatus; }

private:
    harwick_status mStatus;
};

harwick_status Succeed() noexcept;
harwick_status Fail(harwick_status status, const char* message) noexcept;
const char* LastError() noexcept;

template <typename TBody> harwick_status Guarded(const char* function, TBody&& body) noexcept
{
    try
    {
        body();
        return Succeed();
    }
    catch (const VCallError& error)
    {
        return Fail(error.Status(), error.what());
    }
    catch (const VException& exception)
    {
        return Fail(HARWICK_ERROR_NETWORK, exception.GetMessage().c_str());
    }
    catch (const std::exception& exception)
    {
        return Fail(HARWICK_ERROR_INTERNAL,
                    (std::string(function) + ": " + exception.what()).c_str());
    }
    catch (...)
    {
        return Fail(HARWICK_ERROR_INTERNAL, "unknown exception");
    }
}

void Require(const void* pointer, const char* function, const char* name);

template <typename TElement>
const TElement& ElementAt(const std::vector<TElement>& elements, std::size_t index,
                          const char* function)
{
    if (index >= elements.size())
        throw VCallError(HARWICK_ERROR_OUT_OF_RANGE, std::string(function) + ": index " +
                                                         std::to_string(index) + " of " +
                                                         std::to_string(elements.size()));
    return elements[index];
}

// One value read from a handle into the caller's out pointer.
template <typename THandle, typename TValue, typename TRead>
harwick_status ReadInto(const char* function, const THandle* pHandle, TValue* pOut,
                        TRead&& read) noexcept
{
    return Guarded(function,
                   [&]
                   {
                       Require(pHandle, function, "handle");
                       Require(pOut, function, "out");
                       *pOut = read(*pHandle);
                   });
}

// Into each out pointer the caller gave; any may be null.
template <typename TValue> void StoreIfWanted(TValue* pOut, TValue value)
{
    if (pOut)
        *pOut = value;
}
