/*
 * Turns a VConfigFileError into a line on the given stream and an empty result; other exceptions
 * pass through.
 */
#include "ConfigLoading.h"

std::optional<VSubnetComParamConfigColl> LoadConfig(const VInput& input, std::ostream& errors)
{
    try
    {
        return LoadConfigFile(input.mPath, input.mOptions);
    }
    catch (const VConfigFileError& error)
    {
        errors << error.GetMessage().c_str() << '\n';
        return std::nullopt;
    }
}
