#include "ConvertCommand.h"

#include <fstream>
#include <iostream>

#include "ExitCode.h"

int RunConvert(const VInput& input, const std::string& outputPath)
{
    const std::optional<VSubnetComParamConfigColl> config = LoadConfig(input, std::cerr);
    if (!config)
        return ExitCode::kBadUsage;
    std::string json;
    try
    {
        json = WriteConfigJson(*config);
    }
    catch (const VConfigFileError& error)
    {
        std::cerr << input.mPath << ": " << error.GetMessage().c_str() << '\n';
        return ExitCode::kBadUsage;
    }
    if (outputPath.empty())
    {
        std::cout << json;
        return ExitCode::kDone;
    }
    std::ofstream file(outputPath, std::ios::binary);
    if (!(file << json) || !file.flush())
    {
        std::cerr << outputPath << ": cannot be written\n";
        return ExitCode::kBadUsage;
    }
    return ExitCode::kDone;
}
