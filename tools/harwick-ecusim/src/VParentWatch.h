#pragma once

#include <memory>

// Tells whether the process that started this one has ended, so that a simulator whose test or
// script was killed does not stay behind. The parent is the one at construction; polled, since
// the simulator's main loop wakes regularly anyway.
class VParentWatch
{
public:
    VParentWatch();
    ~VParentWatch();

    VParentWatch(const VParentWatch&) = delete;
    VParentWatch& operator=(const VParentWatch&) = delete;

    bool ParentEnded() const;

private:
    struct VParent;
    std::unique_ptr<VParent> mpParent;
};
