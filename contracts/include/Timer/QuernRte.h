#pragma once

namespace Quern
{

/// The compact transport-protocol library's run-time environment; the library only passes its
/// address on.
class RTE
{
public:
    /// An environment with nothing to set up.
    RTE();
    ~RTE();

    RTE(const RTE&) = delete;
    RTE& operator=(const RTE&) = delete;
};

} // namespace Quern
