#include "TlsFileNames.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace
{

const char* const kFileParameters[] = {"DoIpTlsCaFile", "DoIpTlsCertificateFile",
                                       "DoIpTlsPrivateKeyFile"};

bool IsFileParameter(const std::string& name)
{
    return std::find(std::begin(kFileParameters), std::end(kFileParameters), name) !=
           std::end(kFileParameters);
}

} // namespace

void ResolveTlsFileNames(const std::string& configPath, std::vector<VComParam>& ioBusSystem)
{
    if (configPath == "-")
        return;
    const std::filesystem::path folder = std::filesystem::u8path(configPath).parent_path();
    for (VComParam& parameter : ioBusSystem)
    {
        const std::string value = parameter.mValue.c_str();
        if (!IsFileParameter(parameter.mName.c_str()) || value.empty() ||
            std::filesystem::u8path(value).is_absolute())
            continue;
        parameter.mValue = (folder / std::filesystem::u8path(value)).u8string();
    }
}
