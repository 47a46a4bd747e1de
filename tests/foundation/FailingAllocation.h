// The test binary's own operator new, which can be told to fail: while a VFailingAllocation
// lives, the allocations it lets through succeed and the next one throws std::bad_alloc, and what
// is allocated and freed meanwhile is counted.
#pragma once

class VFailingAllocation
{
public:
    // Lets that many allocations through; the one after fails.
    explicit VFailingAllocation(unsigned allowed);
    ~VFailingAllocation();

    VFailingAllocation(const VFailingAllocation&) = delete;
    VFailingAllocation& operator=(const VFailingAllocation&) = delete;

    // Allocations less deallocations since the start: 0 when what failed left nothing behind.
    long Balance() const;
    // Whether an allocation has been refused.
    bool HasFailed() const;
};
