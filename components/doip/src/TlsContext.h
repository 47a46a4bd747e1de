// The files of a TLS context, checked as they are loaded, for the tester and the simulator alike:
// each failure is a VDoIpError (eInvalidArgument) that names the file and the cause.
#pragma once

#include <string>

#include <boost/asio/ssl/context.hpp>

namespace DoIp
{

// The CA certificates (PEM) that a peer's certificate must chain to.
void LoadCaFile(boost::asio::ssl::context& ioContext, const std::string& path,
                const std::string& prefix);
// Its own certificate chain and private key (PEM), and that the one belongs to the other; the
// key's content is never shown.
void LoadCertificateAndKey(boost::asio::ssl::context& ioContext, const std::string& certificate,
                           const std::string& privateKey, const std::string& prefix);
// OpenSSL's reason for a failure of a TLS operation.
std::string TlsReason(const boost::system::error_code& error);

} // namespace DoIp
