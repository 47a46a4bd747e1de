#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

// An ordered list of topology elements that it owns. At hands out a reference to the element.
template <typename T> class VContainer
{
public:
    VContainer() = default;
    VContainer(const VContainer&) = delete;
    VContainer& operator=(const VContainer&) = delete;
    VContainer(VContainer&&) noexcept = default;
    VContainer& operator=(VContainer&&) noexcept = default;

    unsigned Size() const { return static_cast<unsigned>(mElements.size()); }
    T& At(unsigned index) const { return *mElements.at(index); }
    void Add(std::unique_ptr<T> element) { mElements.push_back(std::move(element)); }

private:
    std::vector<std::unique_ptr<T>> mElements;
};
