#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

// Values by a unique key, kept in the order they were added. Adding, finding and erasing one are
// constant time (amortised), so that a maker's bookkeeping stays linear in what it makes. It takes
// no lock.
//
// A maker may keep hundreds of thousands of values here, so an entry costs little more than its key
// and value: they lie in order in blocks, and the keys are found through an open-addressed table of
// places of TPlace, which bounds the number of entries. An erased value is destroyed at once; its
// place goes when it reaches either end, or when erased places outnumber live ones and the live
// ones close up. A pointer from Find and an iterator hold until the next Add or Erase.
template <typename TKey, typename TValue, typename TPlace = std::uint32_t> class VOrderedRegistry
{
    struct VEntry;
    using VEntries = std::deque<VEntry>;

public:
    class VConstIterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TValue;
        using difference_type = std::ptrdiff_t;
        using pointer = const TValue*;
        using reference = const TValue&;

        VConstIterator() = default;

        reference operator*() const { return *mAt->mValue; }
        pointer operator->() const { return &*mAt->mValue; }

        VConstIterator& operator++()
        {
            ++mAt;
            while (mAt != mEnd && !mAt->mValue)
                ++mAt;
            return *this;
        }

        VConstIterator operator++(int)
        {
            VConstIterator was = *this;
            ++*this;
            return was;
        }

        friend bool operator==(const VConstIterator& left, const VConstIterator& right)
        {
            return left.mAt == right.mAt;
        }
        friend bool operator!=(const VConstIterator& left, const VConstIterator& right)
        {
            return !(left == right);
        }

    private:
        friend class VOrderedRegistry;
        VConstIterator(typename VEntries::const_iterator at, typename VEntries::const_iterator end)
            : mAt(at), mEnd(end)
        {
        }

        typename VEntries::const_iterator mAt;
        typename VEntries::const_iterator mEnd;
    };

    VOrderedRegistry() = default;
    VOrderedRegistry(const VOrderedRegistry&) = delete;
    VOrderedRegistry& operator=(const VOrderedRegistry&) = delete;

    // False, and nothing added, when the key is present already: a second value under it could be
    // iterated but never found nor erased. Whatever is allocated comes before the value is stored,
    // so that a failure leaves the registry as it was. std::length_error when every place is taken.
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

    // Null when the key is not present.
    TValue* Find(const TKey& key)
    {
        const std::size_t slot = SlotOf(key, std::hash<TKey>()(key));
        return slot == kNowhere ? nullptr : &*EntryAt(mSlots[slot]).mValue;
    }

    // False when the key is not present.
    bool Erase(const TKey& key)
    {
        const std::size_t slot = SlotOf(key, std::hash<TKey>()(key));
        if (slot == kNowhere)
            return false;
        EntryAt(mSlots[slot]).mValue.reset();
        mSlots[slot] = kErased;
        ++mErasedSlots;
        ++mErasedEntries;
        while (!mEntries.empty() && !mEntries.back().mValue)
        {
            mEntries.pop_back();
            --mErasedEntries;
        }
        while (!mEntries.empty() && !mEntries.front().mValue)
        {
            mEntries.pop_front();
            --mErasedEntries;
            ++mBase;
        }
        if (mErasedEntries > Size())
            CloseUp();
        return true;
    }

    std::size_t Size() const { return mEntries.size() - mErasedEntries; }

    // The first and last entries are never erased ones.
    VConstIterator begin() const { return VConstIterator(mEntries.begin(), mEntries.end()); }
    VConstIterator end() const { return VConstIterator(mEntries.end(), mEntries.end()); }

private:
    static_assert(std::is_unsigned<TPlace>::value, "a place is an unsigned number");
    static_assert(std::is_nothrow_move_assignable<TKey>::value &&
                      std::is_nothrow_move_constructible<TValue>::value &&
                      std::is_nothrow_move_assignable<TValue>::value,
                  "closing up the live entries in Erase must not throw");

    struct VEntry
    {
        VEntry(const TKey& key, TValue&& value) : mKey(key), mValue(std::move(value)) {}

        TKey mKey;
        std::optional<TValue> mValue; // empty once erased
    };

    static constexpr TPlace kEmpty = std::numeric_limits<TPlace>::max();
    static constexpr TPlace kErased = kEmpty - 1;
    static constexpr std::size_t kNowhere = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t kFewestSlots = 8;

    const VEntry& EntryAt(TPlace place) const
    {
        return mEntries[static_cast<std::size_t>(place) - mBase];
    }
    VEntry& EntryAt(TPlace place) { return mEntries[static_cast<std::size_t>(place) - mBase]; }

    // Pointers are aligned and small numbers come in runs, so that the hash's low bits alone would
    // crowd a few slots: its product with the golden ratio is spread by its top bits.
    std::size_t HomeOf(std::size_t hash) const
    {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15u) >>
                                        mShift);
    }

    std::size_t SlotOf(const TKey& key, std::size_t hash) const
    {
        if (mSlots.empty())
            return kNowhere;
        for (std::size_t slot = HomeOf(hash);; slot = (slot + 1) & (mSlots.size() - 1))
        {
            const TPlace place = mSlots[slot];
            if (place == kEmpty)
                return kNowhere;
            if (place != kErased && EntryAt(place).mKey == key)
                return slot;
        }
    }

    void Place(std::size_t hash, TPlace place)
    {
        std::size_t slot = HomeOf(hash);
        while (mSlots[slot] != kEmpty && mSlots[slot] != kErased)
            slot = (slot + 1) & (mSlots.size() - 1);
        if (mSlots[slot] == kErased)
            --mErasedSlots;
        mSlots[slot] = place;
    }

    // At most half the slots are taken, erased marks counted, so that a probe ends soon.
    void MakeRoomForOne()
    {
        if (mBase + mEntries.size() >= kErased)
        {
            CloseUp();
            if (mEntries.size() >= kErased)
                throw std::length_error("VOrderedRegistry: every place is taken");
        }
        const std::size_t wanted = Size() + 1;
        if ((wanted + mErasedSlots) * 2 <= mSlots.size())
            return;
        if (wanted * 4 <= mSlots.size())
        {
            Reindex();
            return;
        }
        std::size_t count = std::max(kFewestSlots, mSlots.size() * 2);
        unsigned bits = 0;
        while ((static_cast<std::size_t>(1) << bits) < count)
            ++bits;
        std::vector<TPlace> slots(count, kEmpty);
        mSlots.swap(slots);
        mShift = 64 - bits;
        Reindex();
    }

    // Keeps the order; allocates nothing.
    void CloseUp()
    {
        mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(),
                                      [](const VEntry& entry) { return !entry.mValue; }),
                       mEntries.end());
        mErasedEntries = 0;
        mBase = 0;
        Reindex();
    }

    void Reindex()
    {
        std::fill(mSlots.begin(), mSlots.end(), kEmpty);
        mErasedSlots = 0;
        for (std::size_t at = 0; at < mEntries.size(); ++at)
            if (mEntries[at].mValue)
                Place(std::hash<TKey>()(mEntries[at].mKey), static_cast<TPlace>(mBase + at));
    }

    VEntries mEntries;
    // A power of two of slots, each the place of an entry, kEmpty or kErased.
    std::vector<TPlace> mSlots;
    unsigned mShift = 64;
    // The place of the first entry.
    TPlace mBase = 0;
    std::size_t mErasedEntries = 0;
    std::size_t mErasedSlots = 0;
};
