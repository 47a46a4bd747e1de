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
    if (outputPath.empty())
    {
        WriteConfigJson(*config, std::cout);
        return ExitCode::kDone;
    }
    std::ofstream file(PathFromUtf8(outputPath), std::ios::binary);
    if (file)
        WriteConfigJson(*config, file);
    if (!file || !file.flush())
    {
        std::cerr << outputPath << ": cannot be written\n";
        return ExitCode::kBadUsage;
    }
    return ExitCode::kDone;
}
