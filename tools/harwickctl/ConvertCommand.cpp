#include "ConvertCommand.h"

#include <fstream>
#include <iostream>

#include "ExitCode.h"
#include "Platform/SystemText.h"

int RunConvert(const VInput& input, const std::string& outputPath)
{
    const std::optional<VSubnetComParamConfigColl> config = LoadConfig(input, std::cerr);
    if (!config)
        return ExitCode::kBadUsage;
    const std::string json = WriteConfigJson(*config);
    if (outputPath.empty())
    {
        std::cout << json;
        return ExitCode::kDone;
    }
    std::ofstream file(PathFromUtf8(outputPath), std::ios::binary);
    if (!(file << json) || !file.flush())
    {
        std::cerr << outputPath << ": cannot be written\n";
        return ExitCode::kBadUsage;
    }
    return ExitCode::kDone;
}
