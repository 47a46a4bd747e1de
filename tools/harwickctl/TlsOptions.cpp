/*
 * Registers the TLS command-line options and later turns them into bus-system parameters.
 * AddTlsOptions binds each option to a field of VTlsOptions, so that object must outlive the
 * parse; ApplyTlsOptions then reads the fields and hands the ones that hold something to Put.
 */
#include "TlsOptions.h"

#include <algorithm>

#include "TlsFileNames.h"

namespace
{

// Every parameter already of that name goes before the new one is appended, so exactly one is
// left, at the end of the list, even where there were duplicates.
void Put(std::vector<VComParam>& ioBusSystem, const char* pName, const std::string& value)
{
    ioBusSystem.erase(std::remove_if(ioBusSystem.begin(), ioBusSystem.end(),
                                     [pName](const VComParam& parameter)
                                     { return parameter.mName == pName; }),
                      ioBusSystem.end());
    ioBusSystem.push_back(VComParam{pName, value});
}

} // namespace

void AddTlsOptions(CLI::App& command, VTlsOptions& options)
{
    command.add_flag("--tls", options.mbTls,
                     "DoIP over TLS (doip only; the port is 3496 where the gateway names none), "
                     "which each of the other TLS options implies");
    command.add_option("--tls-ca", options.mCaFile,
                       "PEM file of the CAs the entity's certificate must chain to (default: the "
                       "system's trust store)");
    command.add_option("--tls-certificate", options.mCertificateFile,
                       "PEM file of the tester's certificate, for an entity that asks for one");
    command.add_option("--tls-key", options.mPrivateKeyFile,
                       "PEM file of the private key of --tls-certificate");
    command.add_option("--tls-server-name", options.mServerName,
                       "the name the entity's certificate must be issued to");
}

void ApplyTlsOptions(const VTlsOptions& options, const VInput& input,
                     std::vector<VComParam>& ioBusSystem)
{
    // This has to come before the Put calls: after them it would meet the options' file names too
    // and take them for the configuration's.
    ResolveTlsFileNames(input.mPath, ioBusSystem);
    if (!options.IsGiven())
        return;
    Put(ioBusSystem, "DoIpTls", "1");
    // An empty field means the option was not given, so the parameter already in the list stays.
    if (!options.mCaFile.empty())
        Put(ioBusSystem, "DoIpTlsCaFile", options.mCaFile);
    if (!options.mCertificateFile.empty())
        Put(ioBusSystem, "DoIpTlsCertificateFile", options.mCertificateFile);
    if (!options.mPrivateKeyFile.empty())
        Put(ioBusSystem, "DoIpTlsPrivateKeyFile", options.mPrivateKeyFile);
    if (!options.mServerName.empty())
        Put(ioBusSystem, "DoIpTlsServerName", options.mServerName);
}
