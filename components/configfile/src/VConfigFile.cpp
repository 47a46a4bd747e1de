#include "ConfigFile/VConfigFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ConfigReader.h"
#include "JsonDocument.h"

namespace
{

// A directory opens like a file on some systems and then reads as empty text.
std::string ReadText(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw VConfigFileError((path + ": is a directory; expected a file").c_str());
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw VConfigFileError((path + ": cannot be opened").c_str());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

VConfigFileError::VConfigFileError(const VYAString& message) : VException(message) {}

VConfigFileError::VConfigFileError(const VConfigFileError& other) = default;

VConfigFileError::~VConfigFileError() {}

VSubnetComParamConfigColl LoadConfigFile(const std::string& path)
{
    const std::string text = ReadText(path);
    try
    {
        return ReadConfig(ParseJsonDocument(text));
    }
    catch (const VDocumentError& error)
    {
        throw VConfigFileError((path + ": " + error.mPlace + ": " + error.mProblem).c_str());
    }
}
