#include "ConfigFile/VConfigFile.h"

#include <fstream>
#include <sstream>

#include "ConfigReader.h"
#include "JsonDocument.h"

namespace
{

std::string ReadText(const std::string& path)
{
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
    return LoadConfigText(ReadText(path), path);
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
