// A reading that runs out of memory is refused like any other problem of the file. The test's
// own allocator fails every allocation from a size on while a reading runs.
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

#include <gtest/gtest.h>

#include "OdxFileFixture.h"

namespace
{

std::atomic<std::size_t> gFailingSize{std::numeric_limits<std::size_t>::max()};

void* Allocate(std::size_t size)
{
    if (size >= gFailingSize.load())
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

// Allocations of the size or more fail while it lives.
class VFailingAllocations
{
public:
    explicit VFailingAllocations(std::size_t size) { gFailingSize = size; }
    ~VFailingAllocations() { gFailingSize = std::numeric_limits<std::size_t>::max(); }
    VFailingAllocations(const VFailingAllocations&) = delete;
    VFailingAllocations& operator=(const VFailingAllocations&) = delete;
};

// An archive whose ODX file takes more than 1 MiB.
class OdxOutOfMemoryTest : public OdxFileTest
{
protected:
    std::string WriteLargePdx() const
    {
        return WritePdx(Entries(TwoEcus() + "<!--" + OdxText::Noise(1u << 20) + "-->"));
    }
};

TEST_F(OdxOutOfMemoryTest, ReadingThatRunsOutOfMemoryIsRefusedNamingTheFile)
{
    const std::string path = WriteLargePdx();

    std::string error;
    {
        const VFailingAllocations failing(64u * 1024u);
        error = ErrorOfLoading(path);
    }

    EXPECT_EQ(error, path + ": runs out of memory while it is read; expected data that fit in the "
                            "memory left");
}

TEST_F(OdxOutOfMemoryTest, SameReadingWithTheMemoryItNeedsGoesThrough)
{
    EXPECT_EQ(LoadConfigFile(WriteLargePdx()).mEcus.size(), 2u);
}

} // namespace

// Every form of allocation goes through the one that may fail, and is freed by its counterpart.
void* operator new(std::size_t size)
{
    if (void* pMemory = Allocate(size))
        return pMemory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* pMemory) noexcept
{
    std::free(pMemory);
}

void operator delete[](void* pMemory) noexcept
{
    std::free(pMemory);
}

void operator delete(void* pMemory, std::size_t) noexcept
{
    std::free(pMemory);
}

void operator delete[](void* pMemory, std::size_t) noexcept
{
    std::free(pMemory);
}
