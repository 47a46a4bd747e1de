/*
 * Fills an OpenSSL context from PEM files and turns each failure into a VDoIpError that names the
 * file. SetUpTesterContext sets the protocol rules first, then hands over to LoadCaFile and
 * LoadCertificateAndKey, which can also be called on their own. Both open a file themselves before
 * OpenSSL does, so that a wrong path and wrong content give different messages. Nothing is kept
 * between calls: what was loaded stays in the caller's context, also when a later step throws.
 */
#include "TlsContext.h"

#include <fstream>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "DoIp/VDoIpError.h"
#include "Platform/SystemText.h"

namespace DoIp
{
namespace
{

[[noreturn]] void Refuse(const std::string& prefix, const std::string& what,
                         const std::string& cause)
{
    throw VDoIpError(EDoIpError::eInvalidArgument, prefix + what + ": " + cause);
}

// OpenSSL tells of a missing file as "system lib"; this says which file and that it is missing.
void RequireReadable(const std::string& path, const std::string& prefix, const std::string& what)
{
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    if (!file)
        Refuse(prefix, what + " " + path, "cannot be opened");
}

} // namespace

// Asio carries OpenSSL's packed error code in the value of its SSL category, so only there can
// OpenSSL be asked for the reason; a socket error's number would be misread.
std::string TlsReason(const boost::system::error_code& error)
{
    if (error.category() != boost::asio::error::get_ssl_category())
        return error.message();
    const char* pReason = ERR_reason_error_string(static_cast<unsigned long>(error.value()));
    // OpenSSL gives null for a code it has no text for, and a std::string must not be built from
    // null.
    return pReason ? pReason : error.message();
}

void LoadCaFile(boost::asio::ssl::context& ioContext, const std::string& path,
                const std::string& prefix)
{
    const std::string what = "TLS CA file " + path;
    RequireReadable(path, prefix, "TLS CA file");
    boost::system::error_code error;
    ioContext.load_verify_file(path, error);
    if (error)
        Refuse(prefix, what, "holds no PEM certificate OpenSSL takes: " + TlsReason(error));
}

void LoadCertificateAndKey(boost::asio::ssl::context& ioContext, const std::string& certificate,
                           const std::string& privateKey, const std::string& prefix)
{
    // True when just one of the two is given: certificate "a.pem" with no key ends as "TLS
    // certificate a.pem: has no private key file beside it".
    if (certificate.empty() != privateKey.empty())
        Refuse(prefix,
               "TLS " + std::string(certificate.empty() ? "private key " + privateKey
                                                        : "certificate " + certificate),
               certificate.empty() ? "has no certificate file beside it"
                                   : "has no private key file beside it");
    // Here both are empty, so the context presents no certificate of its own.
    if (certificate.empty())
        return;
    // Both paths are tried before OpenSSL loads either, so a missing key file leaves the context
    // unchanged.
    RequireReadable(certificate, prefix, "TLS certificate file");
    RequireReadable(privateKey, prefix, "TLS private key file");
    boost::system::error_code error;
    ioContext.use_certificate_chain_file(certificate, error);
    if (error)
        Refuse(prefix, "TLS certificate file " + certificate,
               "holds no PEM certificate OpenSSL takes: " + TlsReason(error));
    ioContext.use_private_key_file(privateKey, boost::asio::ssl::context::pem, error);
    // OpenSSL holds the key against the certificate loaded before it.
    if (error && error.category() == boost::asio::error::get_ssl_category() &&
        ERR_GET_REASON(static_cast<unsigned long>(error.value())) == X509_R_KEY_VALUES_MISMATCH)
        Refuse(prefix, "TLS private key file " + privateKey,
               "does not belong to the certificate " + certificate);
    if (error)
        Refuse(prefix, "TLS private key file " + privateKey,
               "holds no PEM private key OpenSSL takes: " + TlsReason(error));
}

void SetUpTesterContext(boost::asio::ssl::context& ioContext, const VTlsSettings& settings,
                        const std::string& prefix)
{
    SSL_CTX_set_min_proto_version(ioContext.native_handle(), TLS1_2_VERSION);
    // The certificates are checked once, in the handshake.
    SSL_CTX_set_options(ioContext.native_handle(), SSL_OP_NO_RENEGOTIATION);
    ioContext.set_verify_mode(boost::asio::ssl::verify_peer);
    // Without them no certificate verifies, which the handshake then says.
    boost::system::error_code noDefaultPaths;
    // A CA file given replaces the system's certificates rather than adding to them.
    if (settings.mCaFile.empty())
        ioContext.set_default_verify_paths(noDefaultPaths);
    else
        LoadCaFile(ioContext, settings.mCaFile, prefix);
    LoadCertificateAndKey(ioContext, settings.mCertificateFile, settings.mPrivateKeyFile, prefix);
}

} // namespace DoIp
