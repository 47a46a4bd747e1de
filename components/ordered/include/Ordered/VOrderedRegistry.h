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

    // False, and nothing added, when the key is present already: a second value under it could be
    // iterated but never found nor erased. The key goes in first, so that a failure of either
    // insertion leaves neither a key without value nor a value without key.
    bool Add(const TKey& key, TValue value)
    {
        const auto added = mPositions.try_emplace(key);
        if (!added.second)
            return false;
        try
        {
            added.first->second = mValues.insert(mValues.end(), std::move(value));
        }
        catch (...)
        {
            mPositions.erase(added.first);
            throw;
        }
        return true;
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
