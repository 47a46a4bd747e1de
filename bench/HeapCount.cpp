/*
 * Replaces the global operator new and delete with versions over malloc that keep a running count
 * of allocations and live bytes. The new forms lead to Allocate and the delete forms to Release,
 * while VUncountedStorage goes to malloc and free directly. CurrentHeapCount returns a copy, so a
 * caller can subtract two snapshots.
 */
#include "HeapCount.h"

#include <cstdlib>
#include <new>

// Every block carries its size in front, so that a delete without size knows what it gives back.
// The benchmarks run on one thread, so the counters need no atomics.
namespace
{

// A header as large as the strictest fundamental alignment keeps the shifted pointer aligned: with
// 16, a block at 0x1000 is handed out as 0x1010.
constexpr std::size_t kHeader = alignof(std::max_align_t);

VHeapCount gHeapCount = {0, 0};

void* Allocate(std::size_t size)
{
    void* pBlock = std::malloc(size + kHeader);
    if (pBlock == nullptr)
        return nullptr;
    *static_cast<std::size_t*>(pBlock) = size;
    ++gHeapCount.mAllocations;
    // The header is left out: a request for 24 bytes adds 24.
    gHeapCount.mLiveBytes += size;
    return static_cast<char*>(pBlock) + kHeader;
}

void Release(void* pStorage)
{
    // Deleting null is legal and has no header to read.
    if (pStorage == nullptr)
        return;
    void* pBlock = static_cast<char*>(pStorage) - kHeader;
    gHeapCount.mLiveBytes -= *static_cast<std::size_t*>(pBlock);
    std::free(pBlock);
}

void* AllocateOrThrow(std::size_t size)
{
    void* pStorage = Allocate(size);
    if (pStorage == nullptr)
        throw std::bad_alloc();
    return pStorage;
}

} // namespace

VHeapCount CurrentHeapCount()
{
    return gHeapCount;
}

void* VUncountedStorage::operator new(std::size_t size)
{
    // There is no size header here, so this storage must return through the class's own delete,
    // not through Release.
    void* pStorage = std::malloc(size);
    if (pStorage == nullptr)
        throw std::bad_alloc();
    return pStorage;
}

void VUncountedStorage::operator delete(void* pStorage)
{
    std::free(pStorage);
}

void* operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* pStorage) noexcept
{
    Release(pStorage);
}

void operator delete[](void* pStorage) noexcept
{
    Release(pStorage);
}

void operator delete(void* pStorage, std::size_t) noexcept
{
    Release(pStorage);
}

void operator delete[](void* pStorage, std::size_t) noexcept
{
    Release(pStorage);
}

void operator delete(void* pStorage, const std::nothrow_t&) noexcept
{
    Release(pStorage);
}

void operator delete[](void* pStorage, const std::nothrow_t&) noexcept
{
    Release(pStorage);
}
