#include "ConfigLoading.h"

#include "ConfigFile/VConfigFile.h"

std::optional<VSubnetComParamConfigColl> LoadConfig(const std::string& path, std::ostream& errors)
{
    try
    {
        return LoadConfigFile(path);
    }
    catch (const VConfigFileError& error)
    {
        errors << error.GetMessage().c_str() << '\n';
        return std::nullopt;
    }
}
