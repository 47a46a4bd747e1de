#include "ConfigFile/VConfigFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ConfigReader.h"
#include "JsonDocument.h"
#include "OdxReading.h"
#include "Platform/SystemText.h"

namespace
{

// A directory opens like a file on some systems and then reads as empty text, whatever the format.
void RefuseDirectory(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(PathFromUtf8(path), error))
        throw VConfigFileError((path + ": is a directory; expected a file").c_str());
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    if (!file)
        throw VConfigFileError((path + ": cannot be opened").c_str());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

EConfigFormat FormatOf(const std::string& path, EConfigFormat given)
{
    if (given != EConfigFormat::eByExtension)
        return given;
    if (EndsWith(path, ".pdx"))
        return EConfigFormat::ePdx;
    return EndsWith(path, ".odx-d") ? EConfigFormat::eOdxD : EConfigFormat::eJson;
}

VSubnetComParamConfigColl LoadJsonFile(const std::string& path, const VConfigFileOptions& options)
{
    if (!options.mVariants.empty())
        throw VConfigFileError((path + ": ECU variants are chosen in ODX data only; expected no "
                                       "variant for a JSON file")
                                   .c_str());
    return LoadConfigText(ReadText(path), path);
}

} // namespace

VConfigFileError::VConfigFileError(const VYAString& message) : VException(message) {}

VConfigFileError::VConfigFileError(const VConfigFileError& other) = default;

VConfigFileError::~VConfigFileError() {}

VSubnetComParamConfigColl LoadConfigFile(const std::string& path)
{
    return LoadConfigFile(path, VConfigFileOptions());
}

VSubnetComParamConfigColl LoadConfigFile(const std::string& path, const VConfigFileOptions& options)
{
    RefuseDirectory(path);
    const EConfigFormat format = FormatOf(path, options.mFormat);
    if (format == EConfigFormat::eJson)
        return LoadJsonFile(path, options);
    return ReadOdxData(path, format, options);
}

VSubnetComParamConfigColl LoadConfigText(const std::string& text, const std::string& sourceName)
{
    try
    {
        return ReadConfig(ParseJsonDocument(text));
    }
    catch (const VDocumentError& error)
    {
        throw VConfigFileError((sourceName + ": " + error.mPlace + ": " + error.mProblem).c_str());
    }
}

bool HasOdxReader()
{
    return OdxReaderBuiltIn();
}

std::optional<EConfigFormat> ConfigFormatNamed(const std::string& name)
{
    if (name == "json")
        return EConfigFormat::eJson;
    if (name == "pdx")
        return EConfigFormat::ePdx;
    if (name == "odx-d")
        return EConfigFormat::eOdxD;
    return std::nullopt;
}
