// The files of a TLS context, checked as they are loaded, for the tester and the simulator alike:
// each failure is a VDoIpError (eInvalidArgument) that names the file and the cause.
#pragma once

#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>

#include "DoIp/VTlsSettings.h"

namespace DoIp
{

using VTlsStream = boost::asio::ssl::stream<boost::asio::ip::tcp::socket>;

// The tester's context: TLS 1.2 at least, no renegotiation, the entity's certificate verified
// always, against the CA file or else the system's, and the tester's own certificate and key.
void SetUpTesterContext(boost::asio::ssl::context& ioContext, const VTlsSettings& settings,
                        const std::string& prefix);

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
