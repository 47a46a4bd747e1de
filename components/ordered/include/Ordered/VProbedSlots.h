#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// Where a hash's probe starts.
enum class EProbeHome
{
    /// Pointers are aligned and small numbers come in runs, so that their hash's low bits alone
    /// would crowd a few slots: its product with the golden ratio is spread by its top bits.
    eSpread,
    /// The hash's low bits, for a hash that spreads them well itself.
    eLowBits
};

/// The slots of an open-addressed table and the order in which a hash visits them: from its home
/// slot on, one by one, round the end. What a slot holds, and which value marks it empty, is the
/// table's that keeps them; a power of two of slots, or none.
template <typename TSlot, EProbeHome kHome = EProbeHome::eSpread> class VProbedSlots
{
public:
    /// The number of slots.
    std::size_t Size() const { return mSlots.size(); }
    /// Whether there are none.
    bool IsEmpty() const { return mSlots.empty(); }

    /// The slot at the index, which must be below Size.
    TSlot& operator[](std::size_t slot) { return mSlots[slot]; }
    /// The slot at the index, which must be below Size.
    const TSlot& operator[](std::size_t slot) const { return mSlots[slot]; }

    /// The first slot in the hash's order at which bStop(slot's value) holds. The slots must hold
    /// one at which it does, as an empty slot of a table never full.
    template <typename TStop> std::size_t Probe(std::size_t hash, TStop bStop) const
    {
        std::size_t slot = HomeOf(hash);
        while (!bStop(mSlots[slot]))
            slot = (slot + 1) & (mSlots.size() - 1);
        return slot;
    }

    /// Takes the slots given, a power of two of them, and hands back those held before, to be
    /// placed again. Allocates nothing, so that a table can make its new slots before it changes.
    std::vector<TSlot> Adopt(std::vector<TSlot> slots)
    {
        slots.swap(mSlots);
        unsigned bits = 0;
        while ((static_cast<std::size_t>(1) << bits) < mSlots.size())
            ++bits;
        mShift = 64 - bits;
        return slots;
    }

    /// Every slot the value given, keeping the room.
    void Fill(const TSlot& empty) { mSlots.assign(mSlots.size(), empty); }

private:
    std::size_t HomeOf(std::size_t hash) const
    {
        if constexpr (kHome == EProbeHome::eLowBits)
            return hash & (mSlots.size() - 1);
        else
            return static_cast<std::size_t>(
                (static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15u) >> mShift);
    }

    std::vector<TSlot> mSlots;
    unsigned mShift = 64;
};
