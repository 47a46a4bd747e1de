#pragma once

#include <chrono>

/// What a tester does with a negative response that asks it to wait (0x78 response pending) or
/// to ask again (0x21 busy, repeat request; 0x23), as ISO 22900-2's CP_RC78Handling,
/// CP_RC21Handling and CP_RC23Handling name it.
enum class ECodeHandling
{
    eDisabled,        ///< the negative response is the final one
    eUntilCompletion, ///< handled until the completion timeout, counted from the first send
    eUnlimited        ///< handled for as long as it comes (a request's own timeout still ends it)
};

/// The handling of one such code, with its times.
struct VCodeHandling
{
    /// What is done with the code.
    ECodeHandling mHandling = ECodeHandling::eDisabled;
    /// How long after a busy answer the request goes out again; unused for a response pending.
    std::chrono::microseconds mRequestTime{0};
    /// From the first sending, the end of eUntilCompletion's handling.
    std::chrono::microseconds mCompletionTimeout{0};
};
