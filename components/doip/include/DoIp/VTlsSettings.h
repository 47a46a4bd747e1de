// What a tester's TLS connection to a DoIP entity (ISO 13400-2:2019, TCP port 3496) trusts and
// shows. The entity's certificate is always verified; there is no unverified TLS.
#pragma once

#include <string>

namespace DoIp
{

/// The TCP port of DoIP over TLS.
constexpr unsigned short kTlsPort = 3496;

/// The files and the name a TLS connection is made with; relative paths are taken as the
/// process's file functions take them, from its working directory.
struct VTlsSettings
{
    /// PEM file of the CA certificates the entity's certificate must chain to; empty: the system's
    /// default trust store.
    std::string mCaFile;
    /// PEM file of the tester's certificate (and its chain), shown when the entity asks for one;
    /// empty: none.
    std::string mCertificateFile;
    /// PEM file of the private key of mCertificateFile; needed with it and only with it.
    std::string mPrivateKeyFile;
    /// The name (DNS name or IP address) the entity's certificate must be issued to, also sent
    /// as the server name indication; empty: not checked.
    std::string mServerName;
};

/// Whether this build speaks TLS: where it was built with OpenSSL (not the Windows build).
bool TlsAvailable();

} // namespace DoIp
