/*
 * Loads a configuration and writes it as JSON to standard output or a file.
 */
#include "ConvertCommand.h"

#include <fstream>
#include <iostream>

#include "ExitCode.h"
#include "Platform/SystemText.h"

namespace
{

int WriteConverted(const VSubnetComParamConfigColl& config, const std::string& outputPath)
{
    if (outputPath.empty())
    {
        WriteConfigJson(config, std::cout);
        return ExitCode::kDone;
    }
    // Binary, so that Windows does not turn line feeds into CR LF.
    std::ofstream file(PathFromUtf8(outputPath), std::ios::binary);
    if (file)
        WriteConfigJson(config, file);
    // The flush brings out errors, such as a full disk, that would go unnoticed when the
    // destructor writes the buffered rest.
    if (!file || !file.flush())
    {
        std::cerr << outputPath << ": cannot be written\n";
        return ExitCode::kBadUsage;
    }
    return ExitCode::kDone;
}

} // namespace

int RunConvert(const VInput& input, const std::string& outputPath)
{
    const std::optional<VSubnetComParamConfigColl> config = LoadConfig(input, std::cerr);
    if (!config)
        return ExitCode::kBadUsage;
    try
    {
        // LoadConfig has dealt with its own errors; this try covers the writing.
        return WriteConverted(*config, outputPath);
    }
    catch (const VConfigFileError& error)
    {
        std::cerr << input.mPath << ": " << error.GetMessage().c_str() << '\n';
        return ExitCode::kBadUsage;
    }
}
