#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "Ordered/VProbedSlots.h"

/// Values by a unique key, kept in the order they were added. Adding, finding and erasing one are
/// constant time (amortised), so that a maker's bookkeeping stays linear in what it makes. It takes
/// no lock.
///
/// A maker may keep hundreds of thousands of values here, so an entry costs little more than its
/// key and value: they lie in order in blocks, and the keys are found through an open-addressed
/// table of places of TPlace, which bounds the number of entries. An entry is live while the table
/// holds its place. An erased value is destroyed at once; its entry goes when it reaches either
/// end, or when erased entries outnumber live ones and the live ones close up. A pointer from Find
/// and an iterator hold until the next Add or Erase.
template <typename TKey, typename TValue, typename TPlace = std::uint32_t> class VOrderedRegistry
{
public:
    /// Walks the live values in the order they were added.
    class VConstIterator
    {
    public:
        /// @name Iterator traits
        /// @{
        /** Those of a forward iterator over const values. */
        using iterator_category = std::forward_iterator_tag;
        using value_type = TValue;
        using difference_type = std::ptrdiff_t;
        using pointer = const TValue*;
        using reference = const TValue&;
        /// @}

        VConstIterator() = default;

        /// The value it stands at.
        reference operator*() const { return mpRegistry->mEntries[mAt].mValue; }
        /// The value it stands at.
        pointer operator->() const { return &**this; }

        /// On to the next live value.
        VConstIterator& operator++()
        {
            ++mAt;
            while (mAt < mpRegistry->mEntries.size() && !mpRegistry->IsLive(mAt))
                ++mAt;
            return *this;
        }

        /// On to the next live value; returns where it stood.
        VConstIterator operator++(int)
        {
            VConstIterator was = *this;
            ++*this;
            return was;
        }

        /// Whether both stand at the same entry.
        friend bool operator==(const VConstIterator& left, const VConstIterator& right)
        {
            return left.mAt == right.mAt;
        }
        /// Whether they stand at different entries.
        friend bool operator!=(const VConstIterator& left, const VConstIterator& right)
        {
            return !(left == right);
        }

    private:
        friend class VOrderedRegistry;
        VConstIterator(const VOrderedRegistry* pRegistry, std::size_t at)
            : mpRegistry(pRegistry), mAt(at)
        {
        }

        const VOrderedRegistry* mpRegistry = nullptr;
        std::size_t mAt = 0;
    };

    VOrderedRegistry() = default;
    VOrderedRegistry(const VOrderedRegistry&) = delete;
    VOrderedRegistry& operator=(const VOrderedRegistry&) = delete;

    ~VOrderedRegistry()
    {
        for (std::size_t at = 0; at < mEntries.size(); ++at)
            if (IsLive(at))
                mEntries[at].mValue.~TValue();
    }

    /// False, and nothing added, when the key is present already: a second value under it could be
    /// iterated but never found nor erased. Whatever is allocated comes before the value is stored,
    /// so that a failure leaves the registry as it was. std::length_error when every place is
    /// taken.
    bool Add(const TKey& key, TValue value)
    {
        const std::size_t hash = std::hash<TKey>()(key);
        if (SlotOf(key, hash) != kNowhere)
            return false;
        MakeRoomForOne();
        mEntries.emplace_back(key, std::move(value));
        Place(hash, static_cast<TPlace>(mBase + mEntries.size() - 1));
        return true;
    }

    /// Null when the key is not present.
    TValue* Find(const TKey& key)
    {
        const std::size_t slot = SlotOf(key, std::hash<TKey>()(key));
        return slot == kNowhere ? nullptr : &mEntries[AtOf(mSlots[slot])].mValue;
    }

    /// False when the key is not present.
    bool Erase(const TKey& key)
    {
        const std::size_t slot = SlotOf(key, std::hash<TKey>()(key));
        if (slot == kNowhere)
            return false;
        const std::size_t at = AtOf(mSlots[slot]);
        mSlots[slot] = kErased;
        ++mErasedSlots;
        ++mErasedEntries;
        mEntries[at].mValue.~TValue();
        if (at + 1 == mEntries.size())
        {
            while (!mEntries.empty() && !IsLive(mEntries.size() - 1))
            {
                mEntries.pop_back();
                --mErasedEntries;
            }
        }
        else if (at == 0)
        {
            while (!IsLive(0))
            {
                mEntries.pop_front();
                --mErasedEntries;
                ++mBase;
            }
        }
        if (mErasedEntries > Size())
            CloseUp();
        return true;
    }

    /// The number of live values.
    std::size_t Size() const { return mEntries.size() - mErasedEntries; }

    /// The first and last entries are live.
    VConstIterator begin() const { return VConstIterator(this, 0); }
    /// Past the last entry.
    VConstIterator end() const { return VConstIterator(this, mEntries.size()); }

private:
    static_assert(std::is_unsigned<TPlace>::value, "a place is an unsigned number");
    static_assert(std::is_nothrow_move_assignable<TKey>::value &&
                      std::is_nothrow_move_constructible<TValue>::value,
                  "closing up the live entries in Erase must not throw");

    // The registry destroys the value, when it is erased or with the registry.
    struct VEntry
    {
        VEntry(const TKey& key, TValue&& value) : mKey(key), mValue(std::move(value)) {}
        ~VEntry() {}
        VEntry(const VEntry&) = delete;
        VEntry& operator=(const VEntry&) = delete;

        TKey mKey;
        union
        {
            TValue mValue;
        };
    };

    static constexpr TPlace kEmpty = std::numeric_limits<TPlace>::max();
    static constexpr TPlace kErased = kEmpty - 1;
    static constexpr std::size_t kNowhere = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t kFewestSlots = 8;

    std::size_t AtOf(TPlace place) const { return static_cast<std::size_t>(place - mBase); }

    std::size_t SlotOf(const TKey& key, std::size_t hash) const
    {
        if (mSlots.IsEmpty())
            return kNowhere;
        const std::size_t slot = mSlots.Probe(
            hash, [this, &key](TPlace place)
            { return place == kEmpty || (place != kErased && mEntries[AtOf(place)].mKey == key); });
        return mSlots[slot] == kEmpty ? kNowhere : slot;
    }

    // The slot holding the entry's place; kNowhere when it is erased.
    std::size_t LiveSlotOf(std::size_t at) const
    {
        const TKey& key = mEntries[at].mKey;
        const std::size_t slot = SlotOf(key, std::hash<TKey>()(key));
        return slot != kNowhere && AtOf(mSlots[slot]) == at ? slot : kNowhere;
    }

    bool IsLive(std::size_t at) const { return LiveSlotOf(at) != kNowhere; }

    void Place(std::size_t hash, TPlace place)
    {
        const std::size_t slot =
            mSlots.Probe(hash, [](TPlace free) { return free == kEmpty || free == kErased; });
        if (mSlots[slot] == kErased)
            --mErasedSlots;
        mSlots[slot] = place;
    }

    // At most half the slots are taken, erased marks counted, so that a probe ends soon. The
    // places start again from the first entry when the last is taken.
    void MakeRoomForOne()
    {
        const bool bPlaceLeft = mBase + mEntries.size() < kErased;
        const std::size_t wanted = Size() + 1;
        if (bPlaceLeft && (wanted + mErasedSlots) * 2 <= mSlots.Size())
            return;
        std::vector<TPlace> slots;
        if (wanted * 4 > mSlots.Size())
            slots.resize(std::max(kFewestSlots, mSlots.Size() * 2));
        CloseUp();
        if (mEntries.size() >= kErased)
            throw std::length_error("VOrderedRegistry: every place is taken");
        if (!slots.empty())
            mSlots.Adopt(std::move(slots));
        mSlots.Fill(kEmpty);
        mErasedSlots = 0;
        mBase = 0;
        for (std::size_t at = 0; at < mEntries.size(); ++at)
            Place(std::hash<TKey>()(mEntries[at].mKey), static_cast<TPlace>(at));
    }

    // Keeps the order and the table true at every step; allocates nothing.
    void CloseUp()
    {
        std::size_t kept = 0;
        for (std::size_t at = 0; at < mEntries.size(); ++at)
        {
            const std::size_t slot = LiveSlotOf(at);
            if (slot == kNowhere)
                continue;
            if (kept != at)
            {
                VEntry& from = mEntries[at];
                VEntry& to = mEntries[kept];
                to.mKey = std::move(from.mKey);
                new (&to.mValue) TValue(std::move(from.mValue));
                from.mValue.~TValue();
                mSlots[slot] = static_cast<TPlace>(mBase + kept);
            }
            ++kept;
        }
        while (mEntries.size() > kept)
            mEntries.pop_back();
        mErasedEntries = 0;
    }

    std::deque<VEntry> mEntries;
    // Each the place of a live entry, kEmpty or kErased.
    VProbedSlots<TPlace> mSlots;
    // The place of the first entry.
    TPlace mBase = 0;
    std::size_t mErasedEntries = 0;
    std::size_t mErasedSlots = 0;
};
