// libFuzzer's entry: decodes arbitrary bytes against the responses of a layer of every kind of
// parameter.
#include "OdxDecodeRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size)
{
    RunOdxDecode(HARWICK_ODX_SERVICES_DIRECTORY, pData, size);
    return 0;
}
