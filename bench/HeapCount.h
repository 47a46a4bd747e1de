// What the benchmark binary's global operator new and delete have counted so far.
#pragma once

#include <cstddef>

struct VHeapCount
{
    std::size_t mAllocations; // every allocation so far
    std::size_t mLiveBytes;   // bytes asked for and not yet given back
};

VHeapCount CurrentHeapCount();

// Off-count storage for the lean components, so that what they make is not counted against the
// library: a class that derives from this takes its memory straight from malloc.
class VUncountedStorage
{
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* pStorage);
};
