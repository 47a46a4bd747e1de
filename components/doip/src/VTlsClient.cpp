/*
 * Runs the client handshake over a connected socket and turns its outcome into a byte stream or an
 * exception. The settings go into the OpenSSL context once, at construction; StartHandshake then
 * wraps the socket in a TLS stream and begins the asynchronous handshake. While that runs, the
 * verify callback stores the reason of a refusal, which Secured prefers to OpenSSL's general
 * error. Secured comes last: it closes the socket and throws, or gives the stream away.
 */
#include "VTlsClient.h"

#include <boost/asio/ssl.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "DoIp/VDoIpError.h"
#include "TlsContext.h"
#include "VTlsByteStream.h"

namespace DoIp
{
namespace
{

// The subject of a certificate on one line, as "CN=entity,O=Workshop".
std::string SubjectOf(X509* pCertificate)
{
    // OpenSSL may have no certificate to give, and the text goes into a message, so null gets a
    // wording of its own.
    if (!pCertificate)
        return "(no certificate)";
    BIO* pBio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(pBio, X509_get_subject_name(pCertificate), 0, XN_FLAG_RFC2253);
    char* pText = nullptr;
    // The memory BIO's text has no terminating zero, so the size must come along. The pointer
    // leads into the BIO, hence the copy before BIO_free.
    const long size = BIO_get_mem_data(pBio, &pText);
    std::string subject(pText, static_cast<std::size_t>(size));
    BIO_free(pBio);
    return subject;
}

// Why verification refused the entity's certificate, as the verify callback saw it.
struct VVerifyFailure
{
    std::string mSubject;
    std::string mReason;
};

} // namespace

bool TlsAvailable()
{
    return true;
}

// The verify callback captures this object, so it must stay alive and in place until the handshake
// has ended.
class VTlsClient::VImpl
{
public:
    VImpl(const VTlsSettings& settings, const std::string& prefix)
        : mSettings(settings), mPrefix(prefix)
    {
        SetUpTesterContext(mContext, settings, prefix);
    }

    void StartHandshake(boost::asio::ip::tcp::socket entity, VHandshakeHandler done);
    void Abandon()
    {
        // Before StartHandshake, and after Secured gave the stream away, mpTls is null and nothing
        // is closed.
        boost::system::error_code ignored;
        if (mpTls)
            mpTls->lowest_layer().close(ignored);
    }
    std::unique_ptr<IByteStream> Secured(const std::optional<boost::system::error_code>& outcome,
                                         std::chrono::milliseconds timeout);

private:
    // Closes the socket and returns the exception instead of throwing it, so that the throw stands
    // visibly at each caller.
    VDoIpError Failure(EDoIpError kind, const std::string& cause)
    {
        Abandon();
        return VDoIpError(kind, mPrefix + "TLS handshake: " + cause);
    }

    // Must stay declared before mCheckName, which is built from it: members are initialised in the
    // order of their declaration.
    const VTlsSettings mSettings;
    const std::string mPrefix;
    boost::asio::ssl::context mContext{boost::asio::ssl::context::tls_client};
    const boost::asio::ssl::host_name_verification mCheckName{mSettings.mServerName};
    // Written by the verify callback during the handshake, on the handshake's thread.
    std::optional<VVerifyFailure> mVerifyFailure;
    // Until the handshake succeeded; then the connection's stream.
    std::unique_ptr<VTlsStream> mpTls;
};

void VTlsClient::VImpl::StartHandshake(boost::asio::ip::tcp::socket entity, VHandshakeHandler done)
{
    mpTls = std::make_unique<VTlsStream>(std::move(entity), mContext);
    mpTls->set_verify_callback(
        [this](bool bPreverified, boost::asio::ssl::verify_context& context)
        {
            X509_STORE_CTX* pStore = context.native_handle();
            // Depth 0 is the entity's own certificate; the issuers above it bear other names. An
            // empty server name skips only this name test, while the chain is still verified.
            if (bPreverified && !mSettings.mServerName.empty() &&
                X509_STORE_CTX_get_error_depth(pStore) == 0 && !mCheckName(true, context))
            {
                mVerifyFailure = VVerifyFailure{SubjectOf(X509_STORE_CTX_get0_cert(pStore)),
                                                "it is not issued to " + mSettings.mServerName};
                return false;
            }
            // get0_cert gives the entity's certificate at whatever depth the check failed, so the
            // message names the entity even if an issuer is at fault. A reason already stored is
            // kept.
            if (!bPreverified && !mVerifyFailure)
                mVerifyFailure =
                    VVerifyFailure{SubjectOf(X509_STORE_CTX_get0_cert(pStore)),
                                   X509_verify_cert_error_string(X509_STORE_CTX_get_error(pStore))};
            return bPreverified;
        });
    // The server name indication is a DNS name's only, never an address's.
    boost::system::error_code notAnAddress;
    // Parsing serves only as a test: an error means that the text is no IP address.
    boost::asio::ip::make_address(mSettings.mServerName, notAnAddress);
    // An empty name also fails to parse, so it is excluded separately. The name travels in the
    // client hello and must be set before the handshake starts.
    if (!mSettings.mServerName.empty() && notAnAddress)
        SSL_ctrl(mpTls->native_handle(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                 const_cast<char*>(mSettings.mServerName.c_str()));
    mpTls->async_handshake(boost::asio::ssl::stream_base::client, std::move(done));
}

std::unique_ptr<IByteStream>
VTlsClient::VImpl::Secured(const std::optional<boost::system::error_code>& outcome,
                           std::chrono::milliseconds timeout)
{
    if (!outcome)
        throw Failure(EDoIpError::eTimeout,
                      "no handshake within " + std::to_string(timeout.count()) + " ms");
    // Tested before the outcome, whose error would say that verification failed but neither for
    // which certificate nor why.
    if (mVerifyFailure)
        throw Failure(EDoIpError::eTlsFailed,
                      "certificate verify failed: the entity's certificate \"" +
                          mVerifyFailure->mSubject + "\": " + mVerifyFailure->mReason);
    if (*outcome == boost::asio::error::eof ||
        *outcome == boost::asio::ssl::error::stream_truncated)
        throw Failure(EDoIpError::eTlsFailed, "the entity closed the connection");
    // What a plain DoIP entity answers a client hello with is no TLS record.
    const bool bNoTls =
        outcome->category() == boost::asio::error::get_ssl_category() &&
        ERR_GET_REASON(static_cast<unsigned long>(outcome->value())) == SSL_R_WRONG_VERSION_NUMBER;
    // Success passes this and the tests above. The hint is added only for OpenSSL's wrong version
    // number, read back from the packed error code.
    if (*outcome)
        throw Failure(EDoIpError::eTlsFailed,
                      TlsReason(*outcome) +
                          (bNoTls ? " (what the entity answered is no TLS: it may not speak TLS "
                                    "on this port)"
                                  : ""));
    // The move leaves mpTls null, so a later Abandon cannot close the connection's stream.
    return std::make_unique<VTlsByteStream>(std::move(mpTls));
}

VTlsClient::VTlsClient(const VTlsSettings& settings, const std::string& prefix)
    : mpImpl(std::make_unique<VImpl>(settings, prefix))
{
}

// Defined here because unique_ptr needs the complete VImpl to delete it.
VTlsClient::~VTlsClient() = default;

void VTlsClient::StartHandshake(boost::asio::ip::tcp::socket entity, VHandshakeHandler done)
{
    mpImpl->StartHandshake(std::move(entity), std::move(done));
}

void VTlsClient::Abandon()
{
    mpImpl->Abandon();
}

std::unique_ptr<IByteStream>
VTlsClient::Secured(const std::optional<boost::system::error_code>& outcome,
                    std::chrono::milliseconds timeout)
{
    return mpImpl->Secured(outcome, timeout);
}

} // namespace DoIp
