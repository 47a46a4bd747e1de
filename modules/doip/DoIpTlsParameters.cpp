#include "DoIpTlsParameters.h"

#include "Request/ComParamNumbers.h"

namespace
{

std::string ValueOf(const std::vector<VComParam>& comParams, const char* name)
{
    for (const VComParam& comParam : comParams)
        if (comParam.mName == name)
            return comParam.mValue;
    return "";
}

} // namespace

std::optional<DoIp::VTlsSettings> TlsSettingsOf(const std::vector<VComParam>& comParams,
                                                const std::string& owner)
{
    if (FindComParamNumber(comParams, "DoIpTls", 1, owner).value_or(0) == 0)
        return std::nullopt;
    DoIp::VTlsSettings settings;
    settings.mCaFile = ValueOf(comParams, "DoIpTlsCaFile");
    settings.mCertificateFile = ValueOf(comParams, "DoIpTlsCertificateFile");
    settings.mPrivateKeyFile = ValueOf(comParams, "DoIpTlsPrivateKeyFile");
    settings.mServerName = ValueOf(comParams, "DoIpTlsServerName");
    return settings;
}

std::string WithTlsPort(const std::string& endpoint, bool bTls)
{
    if (!bTls || endpoint.empty())
        return endpoint;
    // "[::1]" and "host" name no port; "[::1]:3496" and "host:3496" do.
    const bool bracketed = endpoint.front() == '[';
    const std::string::size_type hostEnd = bracketed ? endpoint.find(']') : 0;
    if (bracketed && hostEnd != std::string::npos && hostEnd + 1 == endpoint.size())
        return endpoint + ":" + std::to_string(DoIp::kTlsPort);
    if (!bracketed && endpoint.find(':') == std::string::npos)
        return endpoint + ":" + std::to_string(DoIp::kTlsPort);
    return endpoint;
}
