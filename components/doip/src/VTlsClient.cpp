#include "VTlsClient.h"

#include <optional>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/connect_pair.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/ssl.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "DoIp/VDoIpError.h"
#include "TlsContext.h"
#include "VTlsRelay.h"

namespace DoIp
{
namespace
{

// The subject of a certificate on one line, as "CN=entity,O=Workshop".
std::string SubjectOf(X509* pCertificate)
{
    if (!pCertificate)
        return "(no certificate)";
    BIO* pBio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(pBio, X509_get_subject_name(pCertificate), 0, XN_FLAG_RFC2253);
    char* pText = nullptr;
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

class VTlsClient::VImpl
{
public:
    VImpl(const VTlsSettings& settings, const std::string& prefix)
        : mSettings(settings), mPrefix(prefix)
    {
        SSL_CTX_set_min_proto_version(mContext.native_handle(), TLS1_2_VERSION);
        // The certificates are checked once, in the handshake that the relay's start follows.
        SSL_CTX_set_options(mContext.native_handle(), SSL_OP_NO_RENEGOTIATION);
        mContext.set_verify_mode(boost::asio::ssl::verify_peer);
        // Without them no certificate verifies, which the handshake then says.
        boost::system::error_code noDefaultPaths;
        if (settings.mCaFile.empty())
            mContext.set_default_verify_paths(noDefaultPaths);
        else
            LoadCaFile(mContext, settings.mCaFile, prefix);
        LoadCertificateAndKey(mContext, settings.mCertificateFile, settings.mPrivateKeyFile,
                              prefix);
    }

    ~VImpl()
    {
        if (const std::shared_ptr<VTlsRelay> pRelay = mpRelay.lock())
            pRelay->Finish();
        if (mThread.joinable())
            mThread.join();
    }

    boost::asio::ip::tcp::socket Secure(boost::asio::ip::tcp::socket& ioEntity,
                                        std::chrono::milliseconds timeout);

private:
    std::unique_ptr<VTlsStream> Handshake(boost::asio::ip::tcp::socket entity,
                                          std::chrono::milliseconds timeout);
    VDoIpError Failure(EDoIpError kind, const std::string& cause) const
    {
        return VDoIpError(kind, mPrefix + "TLS handshake: " + cause);
    }

    const VTlsSettings mSettings;
    const std::string mPrefix;
    boost::asio::ssl::context mContext{boost::asio::ssl::context::tls_client};
    const boost::asio::ssl::host_name_verification mCheckName{mSettings.mServerName};
    // Written by the verify callback during the handshake, on the handshake's thread.
    std::optional<VVerifyFailure> mVerifyFailure;
    boost::asio::io_context mIo;
    std::weak_ptr<VTlsRelay> mpRelay;
    std::thread mThread;
};

std::unique_ptr<VTlsStream> VTlsClient::VImpl::Handshake(boost::asio::ip::tcp::socket entity,
                                                         std::chrono::milliseconds timeout)
{
    auto pTls = std::make_unique<VTlsStream>(std::move(entity), mContext);
    pTls->set_verify_callback(
        [this](bool bPreverified, boost::asio::ssl::verify_context& context)
        {
            X509_STORE_CTX* pStore = context.native_handle();
            if (bPreverified && !mSettings.mServerName.empty() &&
                X509_STORE_CTX_get_error_depth(pStore) == 0 && !mCheckName(true, context))
            {
                mVerifyFailure = VVerifyFailure{SubjectOf(X509_STORE_CTX_get0_cert(pStore)),
                                                "it is not issued to " + mSettings.mServerName};
                return false;
            }
            if (!bPreverified && !mVerifyFailure)
                mVerifyFailure =
                    VVerifyFailure{SubjectOf(X509_STORE_CTX_get0_cert(pStore)),
                                   X509_verify_cert_error_string(X509_STORE_CTX_get_error(pStore))};
            return bPreverified;
        });
    // The server name indication is a DNS name's only, never an address's.
    boost::system::error_code notAnAddress;
    boost::asio::ip::make_address(mSettings.mServerName, notAnAddress);
    if (!mSettings.mServerName.empty() && notAnAddress)
        SSL_ctrl(pTls->native_handle(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                 const_cast<char*>(mSettings.mServerName.c_str()));
    std::optional<boost::system::error_code> outcome;
    pTls->async_handshake(boost::asio::ssl::stream_base::client,
                          [&](const boost::system::error_code& error) { outcome = error; });
    mIo.run_for(timeout);
    if (!outcome)
    {
        boost::system::error_code ignored;
        pTls->lowest_layer().close(ignored);
        mIo.restart();
        mIo.run();
        throw Failure(EDoIpError::eTimeout,
                      "no handshake within " + std::to_string(timeout.count()) + " ms");
    }
    mIo.restart();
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
    if (*outcome)
        throw Failure(EDoIpError::eTlsFailed,
                      TlsReason(*outcome) +
                          (bNoTls ? " (what the entity answered is no TLS: it may not speak TLS "
                                    "on this port)"
                                  : ""));
    return pTls;
}

boost::asio::ip::tcp::socket VTlsClient::VImpl::Secure(boost::asio::ip::tcp::socket& ioEntity,
                                                       std::chrono::milliseconds timeout)
{
    boost::system::error_code error;
    const auto check = [&](const char* pStep)
    {
        if (error)
            throw VDoIpError(EDoIpError::eConnectFailed,
                             mPrefix + "cannot " + pStep + ": " + error.message());
    };
    // The handshake and the relay run on this unit's own I/O context, the socket moved there.
    const boost::asio::ip::tcp protocol = ioEntity.local_endpoint(error).protocol();
    check("take the connection for TLS");
    const auto handle = ioEntity.release(error);
    check("take the connection for TLS");
    boost::asio::ip::tcp::socket entity(mIo);
    entity.assign(protocol, handle, error);
    check("take the connection for TLS");
    std::unique_ptr<VTlsStream> pTls = Handshake(std::move(entity), timeout);

    // A socket pair, not a loopback port, so that no other process can reach the plain side.
    // The connection's end is a TCP socket object over a local stream socket: it only sends,
    // receives, waits and shuts down, which stream sockets of either kind do alike.
    boost::asio::local::stream_protocol::socket connectionSide(mIo);
    boost::asio::local::stream_protocol::socket relaySide(mIo);
    boost::asio::local::connect_pair(connectionSide, relaySide, error);
    check("make the socket pair TLS is carried through");
    boost::asio::ip::tcp::socket plain(mIo);
    boost::asio::ip::tcp::socket forConnection(ioEntity.get_executor());
    plain.assign(protocol, relaySide.release(), error);
    if (!error)
        forConnection.assign(protocol, connectionSide.release(), error);
    check("make the socket pair TLS is carried through");

    const std::shared_ptr<VTlsRelay> pRelay = VTlsRelay::Start(std::move(pTls), std::move(plain));
    mpRelay = pRelay;
    mThread = std::thread([this] { mIo.run(); });
    return forConnection;
}

VTlsClient::VTlsClient(const VTlsSettings& settings, const std::string& prefix)
    : mpImpl(std::make_unique<VImpl>(settings, prefix))
{
}

VTlsClient::~VTlsClient() = default;

boost::asio::ip::tcp::socket VTlsClient::Secure(boost::asio::ip::tcp::socket& ioEntity,
                                                std::chrono::milliseconds timeout)
{
    return mpImpl->Secure(ioEntity, timeout);
}

} // namespace DoIp
