// libFuzzer's entry point around one ODX input, run in a directory of the process's own that is
// removed when the fuzzer exits.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "OdxInputRun.h"

namespace
{

struct VWorkDirectory
{
    VWorkDirectory()
        : mPath(std::filesystem::temp_directory_path() /
                ("harwick-odx-fuzz-" + std::to_string(::getpid())))
    {
    }
    ~VWorkDirectory()
    {
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    VWorkDirectory(const VWorkDirectory&) = delete;
    VWorkDirectory& operator=(const VWorkDirectory&) = delete;

    std::filesystem::path mPath;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size)
{
    static const VWorkDirectory directory;
    static const VOdxInputRun run(directory.mPath.string(), HARWICK_ODX_EXAMPLE_DIRECTORY);
    run.Run(std::string(reinterpret_cast<const char*>(pData), size));
    return 0;
}
