// The bus-system parameters of DoIP over TLS: DoIpTls (0 or 1), DoIpTlsCaFile,
// DoIpTlsCertificateFile, DoIpTlsPrivateKeyFile and DoIpTlsServerName.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "DoIp/VTlsSettings.h"
#include "Topology/VSubnetComParamConfigColl.h"

// Nothing when DoIpTls is absent or 0; throws VRequestError for another value than 0 or 1, with
// the owner's name.
std::optional<DoIp::VTlsSettings> TlsSettingsOf(const std::vector<VComParam>& comParams,
                                                const std::string& owner);

// The gateway's endpoint as given, with ":3496" added where TLS is on and it names no port.
std::string WithTlsPort(const std::string& endpoint, bool bTls);
