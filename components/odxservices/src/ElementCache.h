#pragma once

#include <memory>
#include <unordered_map>

#include "VOdxElement.h"

// What was read of each element, so that what many refer to is read once.
template <typename TValue> class VElementCache
{
public:
    // What was kept for the element, or null.
    const std::shared_ptr<const TValue>* Find(const VOdxElement& element) const
    {
        const auto known = mValues.find(element.Identity());
        return known == mValues.end() ? nullptr : &known->second;
    }

    const std::shared_ptr<const TValue>& Keep(const VOdxElement& element,
                                              std::shared_ptr<const TValue> pValue)
    {
        return mValues.emplace(element.Identity(), std::move(pValue)).first->second;
    }

private:
    std::unordered_map<std::size_t, std::shared_ptr<const TValue>> mValues;
};
