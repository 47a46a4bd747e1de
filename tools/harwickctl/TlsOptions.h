#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "ConfigLoading.h"
#include "Topology/VSubnetComParamConfigColl.h"

// The DoIP builder's TLS from the options; each one given stands for the bus-system parameter of
// the same meaning, over the configuration's, and turns TLS on.
struct VTlsOptions
{
    bool mbTls = false;           // --tls: DoIpTls 1
    std::string mCaFile;          // --tls-ca: DoIpTlsCaFile
    std::string mCertificateFile; // --tls-certificate: DoIpTlsCertificateFile
    std::string mPrivateKeyFile;  // --tls-key: DoIpTlsPrivateKeyFile
    std::string mServerName;      // --tls-server-name: DoIpTlsServerName

    bool IsGiven() const
    {
        return mbTls || !mCaFile.empty() || !mCertificateFile.empty() || !mPrivateKeyFile.empty() ||
               !mServerName.empty();
    }
};

void AddTlsOptions(CLI::App& command, VTlsOptions& options);

// Puts the options' parameters into the bus system's, and takes the configuration's relative TLS
// file names from the configuration file's folder, as its author sees them; the options' are
// taken from the working directory, as the user typed them.
void ApplyTlsOptions(const VTlsOptions& options, const VInput& input,
                     std::vector<VComParam>& ioBusSystem);
