#pragma once

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

/// An ordered list of topology elements that it owns, in one block. At hands out a reference to
/// the element, valid until the next element is made.
template <typename T> class VContainer
{
public:
    VContainer() = default;
    VContainer(const VContainer&) = delete;
    VContainer& operator=(const VContainer&) = delete;
    /// Takes the other's elements; references into it stay valid.
    VContainer(VContainer&&) noexcept = default;
    /// Takes the other's elements in place of its own.
    VContainer& operator=(VContainer&&) noexcept = default;

    /// The number of elements.
    unsigned Size() const { return static_cast<unsigned>(mElements.size()); }
    /// The element at index; throws std::out_of_range for an index not below Size.
    T& At(unsigned index) const { return mElements.at(index); }

    /// Room for count elements, so that as many can be made without a move.
    void Reserve(unsigned count) { mElements.reserve(count); }

    /// Short lists, as a node's are, get room for one more at a time, so that they hold no room
    /// they do not use; longer ones grow by half.
    template <typename... TArguments> T& Emplace(TArguments&&... arguments)
    {
        const std::size_t size = mElements.size();
        if (size == mElements.capacity())
            mElements.reserve(size < 4 ? size + 1 : size + size / 2);
        mElements.emplace_back(std::forward<TArguments>(arguments)...);
        return mElements.back();
    }

    /// What hosts called before Emplace: the element is moved into the list, so the one the
    /// pointer held is no longer the listed one. A null element is refused.
    T& Add(std::unique_ptr<T> pElement)
    {
        if (!pElement)
            throw std::invalid_argument("VContainer::Add: no element");
        return Emplace(std::move(*pElement));
    }

private:
    // At hands out the element to change, from a list that is read as const.
    mutable std::vector<T> mElements;
};
