// The positions of a handle list's first entries by name, so that looking a name up does not walk
// the list.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace HarwickManager
{

// An open-addressed table from a name's hash to the position of the first entry of that name. It
// keeps no name: a candidate is confirmed by the name the list's entry gives, so a collision of
// hashes costs one more comparison, never a wrong answer.
class VHandleNameIndex
{
public:
    static const unsigned kNone = ~0u;

    VHandleNameIndex() : mCount(0) {}

    VHandleNameIndex(const VHandleNameIndex&) = delete;
    VHandleNameIndex& operator=(const VHandleNameIndex&) = delete;

    // The first indexed position whose entry has the name, or kNone. nameAt(position) gives the
    // name of an indexed entry.
    template <typename TNameAt> unsigned Find(const char* name, TNameAt nameAt) const
    {
        if (mSlots.empty())
            return kNone;
        const std::uint32_t hash = HashOf(name);
        for (std::size_t slot = hash & Mask(); mSlots[slot].mPositionPlusOne != 0;
             slot = (slot + 1) & Mask())
        {
            const VSlot& candidate = mSlots[slot];
            if (candidate.mHash == hash &&
                std::strcmp(nameAt(candidate.mPositionPlusOne - 1), name) == 0)
                return candidate.mPositionPlusOne - 1;
        }
        return kNone;
    }

    // Indexes the entry at the position, which comes after every position indexed so far; only
    // the first entry of a name is kept.
    template <typename TNameAt> void Add(const char* name, unsigned position, TNameAt nameAt)
    {
        if (Find(name, nameAt) != kNone)
            return;
        // At most three quarters full: short probes, and a few bytes per entry.
        if ((mCount + 1) * 4 > mSlots.size() * 3)
            Grow();
        Place(VSlot{HashOf(name), position + 1});
        ++mCount;
    }

private:
    struct VSlot
    {
        std::uint32_t mHash;
        unsigned mPositionPlusOne; // 0: empty
    };

    // FNV-1a: short names, no allocation, and the same on every platform.
    static std::uint32_t HashOf(const char* name)
    {
        std::uint32_t hash = 2166136261u;
        for (; *name != '\0'; ++name)
            hash = (hash ^ static_cast<unsigned char>(*name)) * 16777619u;
        return hash;
    }

    std::size_t Mask() const { return mSlots.size() - 1; }

    void Place(const VSlot& entry)
    {
        std::size_t slot = entry.mHash & Mask();
        while (mSlots[slot].mPositionPlusOne != 0)
            slot = (slot + 1) & Mask();
        mSlots[slot] = entry;
    }

    void Grow()
    {
        std::vector<VSlot> old(mSlots.empty() ? 16 : mSlots.size() * 2, VSlot{0, 0});
        old.swap(mSlots);
        for (const VSlot& entry : old)
            if (entry.mPositionPlusOne != 0)
                Place(entry);
    }

    std::vector<VSlot> mSlots;
    std::size_t mCount;
};

} // namespace HarwickManager
