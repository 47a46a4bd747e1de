#pragma once

#include <vector>

/// An ordered list of plain resource pointers, null included; it destroys nothing.
template <typename T> class VResourceContainer
{
public:
    VResourceContainer();
    virtual ~VResourceContainer();

    VResourceContainer(const VResourceContainer&) = delete;
    VResourceContainer& operator=(const VResourceContainer&) = delete;

    /// Appends pElement, null included.
    virtual void Add(T* pElement);
    /// Removes the element at index; throws VInvalidArgumentException for an index not below
    /// Size.
    virtual void Remove(unsigned index);
    /// The number of elements.
    virtual unsigned Size() const;
    /// Whether Size is 0.
    virtual bool IsEmpty() const;
    /// Throws VInvalidArgumentException for an index not below Size.
    virtual T* At(unsigned index) const;

private:
    std::vector<T*> mElements;
};
