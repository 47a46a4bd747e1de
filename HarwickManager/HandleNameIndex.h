// The positions of a handle list's first entries by name, so that looking a name up does not walk
// the list.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Ordered/VProbedSlots.h"

namespace HarwickManager
{

// A table from a name's hash to the position of the first entry of that name, in the ordered
// registry's slots. It keeps no name: a candidate is confirmed by the name the list's entry gives,
// so a collision of hashes costs one more comparison, never a wrong answer.
class VHandleNameIndex
{
public:
    static const unsigned kNone = ~0u;

    VHandleNameIndex() : mCount(0), mFirstNull(kNone) {}

    VHandleNameIndex(const VHandleNameIndex&) = delete;
    VHandleNameIndex& operator=(const VHandleNameIndex&) = delete;

    // The first indexed position whose entry has the name, or kNone. nameAt(position) gives the
    // name of an indexed entry.
    template <typename TNameAt> unsigned Find(const char* name, TNameAt nameAt) const
    {
        if (mSlots.IsEmpty())
            return kNone;
        // An empty slot ends the probe with position 0 - 1, which is kNone.
        return mSlots[SlotOf(name, HashOf(name), nameAt)].mPositionPlusOne - 1;
    }

    // The first position noted as a null entry, or kNone.
    unsigned FirstNull() const { return mFirstNull; }

    // A null entry has no name; the first one is kept, since a walk stops there.
    void NoteNull(unsigned position)
    {
        if (mFirstNull == kNone)
            mFirstNull = position;
    }

    // Room for that many names, so that a list filled to a known size rehashes nothing.
    void Reserve(std::size_t count)
    {
        std::size_t size = mSlots.IsEmpty() ? 16 : mSlots.Size();
        while (count * 4 > size * 3)
            size *= 2;
        if (size > mSlots.Size())
            Resize(size);
    }

    // Forgets every position, keeping the table's room.
    void Clear()
    {
        mSlots.Fill(VSlot{0, 0});
        mCount = 0;
        mFirstNull = kNone;
    }

    // Indexes the entry at the position, which comes after every position indexed so far; only
    // the first entry of a name is kept.
    // One hash and one probe, since every ECU of a network is added.
    template <typename TNameAt> void Add(const char* name, unsigned position, TNameAt nameAt)
    {
        // At most three quarters full: short probes, and a few bytes per entry.
        if ((mCount + 1) * 4 > mSlots.Size() * 3)
            Grow();
        const std::uint32_t hash = HashOf(name);
        const std::size_t slot = SlotOf(name, hash, nameAt);
        if (mSlots[slot].mPositionPlusOne != 0)
            return;
        mSlots[slot] = VSlot{hash, position + 1};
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

    // The slot of the first indexed entry of the name, or the empty slot where it would go.
    template <typename TNameAt>
    std::size_t SlotOf(const char* name, std::uint32_t hash, TNameAt nameAt) const
    {
        return mSlots.Probe(hash,
                            [name, hash, &nameAt](const VSlot& candidate)
                            {
                                return candidate.mPositionPlusOne == 0 ||
                                       (candidate.mHash == hash &&
                                        std::strcmp(nameAt(candidate.mPositionPlusOne - 1), name) ==
                                            0);
                            });
    }

    void Grow() { Resize(mSlots.IsEmpty() ? 16 : mSlots.Size() * 2); }

    void Resize(std::size_t size)
    {
        const std::vector<VSlot> old = mSlots.Adopt(std::vector<VSlot>(size, VSlot{0, 0}));
        for (const VSlot& entry : old)
        {
            if (entry.mPositionPlusOne == 0)
                continue;
            const std::size_t slot = mSlots.Probe(entry.mHash, [](const VSlot& free)
                                                  { return free.mPositionPlusOne == 0; });
            mSlots[slot] = entry;
        }
    }

    // The names of a network's ECUs are alike but in a few letters, and the director looks them
    // up in the order they were added: from the low bits of their hashes those lookups stay near
    // each other, where the spread home made a set-up of 100,000 ECUs a tenth slower.
    VProbedSlots<VSlot, EProbeHome::eLowBits> mSlots;
    std::size_t mCount;
    unsigned mFirstNull;
};

} // namespace HarwickManager
