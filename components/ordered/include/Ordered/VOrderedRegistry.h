#pragma once

#include <list>
#include <unordered_map>

// Values by a unique key, kept in the order they were added. Adding, finding and erasing one are
// constant time, so that a maker's bookkeeping stays linear in what it makes. It takes no lock.
template <typename TKey, typename TValue> class VOrderedRegistry
{
public:
    using VConstIterator = typename std::list<TValue>::const_iterator;

    VOrderedRegistry() = default;
    VOrderedRegistry(const VOrderedRegistry&) = delete;
    VOrderedRegistry& operator=(const VOrderedRegistry&) = delete;

    // The key must not be present yet.
    void Add(const TKey& key, TValue value)
    {
        mPositions.emplace(key, mValues.insert(mValues.end(), std::move(value)));
    }

    // Null when the key is not present.
    TValue* Find(const TKey& key)
    {
        const auto found = mPositions.find(key);
        return found == mPositions.end() ? nullptr : &*found->second;
    }

    // False when the key is not present.
    bool Erase(const TKey& key)
    {
        const auto found = mPositions.find(key);
        if (found == mPositions.end())
            return false;
        mValues.erase(found->second);
        mPositions.erase(found);
        return true;
    }

    std::size_t Size() const { return mValues.size(); }
    VConstIterator begin() const { return mValues.begin(); }
    VConstIterator end() const { return mValues.end(); }

private:
    std::list<TValue> mValues;
    std::unordered_map<TKey, typename std::list<TValue>::iterator> mPositions;
};
