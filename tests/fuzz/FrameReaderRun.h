// The DoIP frame fuzzer's run on one input: the first byte sets how many bytes each read takes,
// the rest is a stream from an entity. The run stops the process when the reader breaks a rule:
// holding more than a header and the maximum payload, handing on a frame whose length its type
// cannot have, taking frames after losing the framing, or cutting a stream differently when it
// arrives in pieces than when it arrives whole.
#pragma once

#include <cstddef>
#include <cstdint>

struct VFrameRunOutcome
{
    std::size_t mFrames = 0;
    std::size_t mSkipped = 0; // faults the reader read on after
    bool mbBroken = false;
};

VFrameRunOutcome RunFrameReader(const std::uint8_t* pData, std::size_t size);
