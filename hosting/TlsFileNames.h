#pragma once

#include <string>
#include <vector>

#include "Topology/VSubnetComParamConfigColl.h"

// The DoIP module's TLS files (DoIpTlsCaFile, DoIpTlsCertificateFile, DoIpTlsPrivateKeyFile) that
// a configuration file names by a relative path are taken from the file's folder, as its author
// sees them; the configuration of standard input ("-") keeps them as they are.
void ResolveTlsFileNames(const std::string& configPath, std::vector<VComParam>& ioBusSystem);
