#pragma once

#include <atomic>

// The run-time replacement point of a component: the implementation put in place by a host or a
// test, or else the component's standard one. Constant-initialised, so it is usable from static
// constructors and destructors of other libraries.
template <typename T> class VSeam
{
public:
    // Null restores the standard implementation. Returns the one replaced, null for the standard.
    T* Replace(T* pReplacement) { return mpReplacement.exchange(pReplacement); }

    T& Current(T& standard) const
    {
        T* pReplacement = mpReplacement.load();
        return pReplacement ? *pReplacement : standard;
    }

private:
    std::atomic<T*> mpReplacement{nullptr};
};
