/*
 * Loads a configuration and writes it as JSON to standard output or, when a path is given, to a
 * file. RunConvert maps a failed load or a configuration the writer refuses to kBadUsage, while
 * WriteConverted maps a failing output file to kOutputFailed.
 */
#include "ConvertCommand.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "ExitCode.h"
#include "Platform/SystemText.h"

namespace
{

std::string LastSystemError()
{
    return errno != 0 ? std::strerror(errno) : "unknown reason";
}

int WriteConverted(const VSubnetComParamConfigColl& config, const std::string& outputPath)
{
    if (outputPath.empty())
    {
        WriteConfigJson(config, std::cout);
        return ExitCode::kDone;
    }
    // A value left by an earlier call would otherwise be reported as the reason; zero reads as
    // "unknown reason".
    errno = 0;
    std::ofstream file(PathFromUtf8(outputPath), std::ios::binary);
    if (!file)
    {
        // The text is taken before anything is printed, since output to std::cerr may change
        // errno.
        const std::string reason = LastSystemError();
        std::cerr << "harwickctl: " << outputPath << ": cannot be opened: " << reason << '\n';
        return ExitCode::kOutputFailed;
    }
    WriteConfigJson(config, file);
    // Flushing brings out write errors, such as a full disk, while they can still be reported; the
    // destructor would close the file without telling.
    if (!file.flush())
    {
        const std::string reason = LastSystemError();
        std::cerr << "harwickctl: " << outputPath << ": cannot be written: " << reason << '\n';
        return ExitCode::kOutputFailed;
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
        return WriteConverted(*config, outputPath);
    }
    catch (const VConfigFileError& error)
    {
        std::cerr << NameOf(input) << ": " << error.GetMessage().c_str() << '\n';
        return ExitCode::kBadUsage;
    }
}
