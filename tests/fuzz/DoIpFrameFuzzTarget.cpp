// libFuzzer's entry point around RunFrameReader.
#include <cstddef>
#include <cstdint>

#include "FrameReaderRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size)
{
    RunFrameReader(pData, size);
    return 0;
}
