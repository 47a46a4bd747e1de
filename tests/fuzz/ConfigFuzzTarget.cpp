// libFuzzer's entry points around RunConfiguration, with the sample modules of the build tree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ComModule/ComModuleLoaderControl.h"
#include "ConfigurationRun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetComModuleDirectory(HARWICK_MODULE_DIRECTORY);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(pData), size);
    for (EBuilderKind builder : {EBuilderKind::eRte, EBuilderKind::eFlexRay})
        RunConfiguration(text, builder);
    return 0;
}
