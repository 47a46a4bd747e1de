#pragma once

#include <vector>

// An ordered list of plain resource pointers, null included; it destroys nothing.
template <typename T> class VResourceContainer
{
public:
    VResourceContainer();
    virtual ~VResourceContainer();

    VResourceContainer(const VResourceContainer&) = delete;
    VResourceContainer& operator=(const VResourceContainer&) = delete;

    virtual void Add(T* pElement);
    virtual void Remove(unsigned index);
    virtual unsigned Size() const;
    virtual bool IsEmpty() const;
    // Throws VInvalidArgumentException for an index not below Size.
    virtual T* At(unsigned index) const;

private:
    std::vector<T*> mElements;
};
