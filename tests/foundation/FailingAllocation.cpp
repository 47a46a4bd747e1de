/*
 * Replaces the binary's global operator new and delete with versions over malloc and free, which a
 * living VFailingAllocation switches to counting through shared atomics: its constructor resets
 * the counters and arms last, its destructor disarms.
 */
#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

// Only the thread under test allocates while a failure is armed.
std::atomic<bool> gbArmed(false);
std::atomic<long> gAllowed(0);
std::atomic<long> gBalance(0);
std::atomic<bool> gbFailed(false);

} // namespace

VFailingAllocation::VFailingAllocation(unsigned allowed)
{
    gAllowed = static_cast<long>(allowed);
    gBalance = 0;
    gbFailed = false;
    gbArmed = true;
}

VFailingAllocation::~VFailingAllocation()
{
    gbArmed = false;
}

long VFailingAllocation::Balance() const
{
    return gBalance;
}

bool VFailingAllocation::HasFailed() const
{
    return gbFailed;
}

void* operator new(std::size_t size)
{
    if (gbArmed)
    {
        // With 2 allowed, the counter reads 2 and 1 for the two that pass, then 0 and throws. It
        // goes on falling, so later requests fail too.
        if (gAllowed-- <= 0)
        {
            gbFailed = true;
            throw std::bad_alloc();
        }
        ++gBalance;
    }
    // malloc(0) may return null, which would be taken for exhausted memory.
    void* pStorage = std::malloc(size == 0 ? 1 : size);
    if (pStorage == nullptr)
        throw std::bad_alloc();
    return pStorage;
}

void operator delete(void* pStorage) noexcept
{
    if (pStorage != nullptr && gbArmed)
        --gBalance;
    std::free(pStorage);
}

void operator delete(void* pStorage, std::size_t) noexcept
{
    operator delete(pStorage);
}
