/*
 * Keeps pointers in the order they were added and turns an index out of range into an exception
 * before the vector is touched. The member templates are defined here and not in the header's
 * reach, so a further element type needs its own instantiation at the end.
 */
#include "ComModule/VResourceContainer.h"

#include "ComModule/VReceiverContainer.h"
#include "ComModule/VTransmitterContainer.h"
#include "Utility/VInvalidArgumentException.h"

namespace
{

void CheckIndex(unsigned index, unsigned size)
{
    // With a size of 2, index 2 throws; with a size of 0, every index does.
    if (index >= size)
        throw VInvalidArgumentException(VInvalidArgumentException::eIndexOutOfRange,
                                        "Tried to access an element beyond the list range.");
}

} // namespace

template <typename T> VResourceContainer<T>::VResourceContainer() = default;

// The elements belong to their makers.
template <typename T> VResourceContainer<T>::~VResourceContainer() {}

// A node has a resource or two of a kind: a first block of two spares a reallocation.
template <typename T> void VResourceContainer<T>::Add(T* pElement)
{
    if (mElements.capacity() == 0)
        mElements.reserve(2);
    mElements.push_back(pElement);
}

template <typename T> void VResourceContainer<T>::Remove(unsigned index)
{
    CheckIndex(index, Size());
    // Later elements move down by one, so an index kept from before may now name another element.
    mElements.erase(mElements.begin() + index);
}

template <typename T> unsigned VResourceContainer<T>::Size() const
{
    return static_cast<unsigned>(mElements.size());
}

template <typename T> bool VResourceContainer<T>::IsEmpty() const
{
    return mElements.empty();
}

template <typename T> T* VResourceContainer<T>::At(unsigned index) const
{
    CheckIndex(index, Size());
    return mElements[index];
}

template class VResourceContainer<ITransmitter>;
template class VResourceContainer<IReceiver>;
