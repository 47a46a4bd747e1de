/*
 * Accepts TLS connections on a loopback port and relays each one, once its handshake is done, over
 * a plain TCP connection to the simulator's own port. Start binds the port and launches one I/O
 * thread; from there control passes from Accept to Handshake to Carry, each begun by the
 * completion handler of the step before. Pending handlers own the streams, while the lists of
 * streams and relays hold weak references for use at shutdown. Stop posts the shutdown to the I/O
 * thread and joins it, so the lists are touched on that thread alone and need no lock.
 */
#include "EcuSim/VTlsFront.h"

#include <chrono>
#include <list>
#include <stdexcept>
#include <thread>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <openssl/ssl.h>

#include "TlsContext.h"
#include "VTlsRelay.h"

namespace
{

using boost::asio::ip::tcp;

// A tester that does not finish its handshake in this time loses the connection.
const std::chrono::seconds kHandshakeTimeout(10);

} // namespace

class VTlsFront::VImpl
{
public:
    explicit VImpl(const VSimulatorTls& tls)
    {
        SSL_CTX_set_min_proto_version(mContext.native_handle(), TLS1_2_VERSION);
        const std::string prefix = "the ECU simulator's ";
        DoIp::LoadCertificateAndKey(mContext, tls.mCertificateFile, tls.mPrivateKeyFile, prefix);
        if (tls.mCertificateFile.empty())
            throw std::runtime_error(
                "the ECU simulator's TLS port needs a certificate and its key");
        // Without a CA file the verify mode stays at OpenSSL's default, under which a server asks
        // the client for no certificate.
        if (tls.mClientCaFile.empty())
            return;
        DoIp::LoadCaFile(mContext, tls.mClientCaFile, prefix);
        // On a server, verify_peer alone requests a certificate but still accepts a client that
        // sends none; the second flag makes that handshake fail.
        mContext.set_verify_mode(boost::asio::ssl::verify_peer |
                                 boost::asio::ssl::verify_fail_if_no_peer_cert);
    }

    // Destroying a std::thread that is still joinable terminates the process, and the handlers use
    // the members of this object, so the thread is joined before any member goes.
    ~VImpl() { Stop(); }

    void Start(const std::string& address, std::uint16_t tlsPort, std::uint16_t plainPort);
    void Stop();
    std::uint16_t Port() const { return mPort; }

private:
    void EndAll();
    void Accept();
    void Handshake(std::shared_ptr<DoIp::VTlsStream> pTls);
    void Carry(std::shared_ptr<DoIp::VTlsStream> pTls);

    boost::asio::ssl::context mContext{boost::asio::ssl::context::tls_server};
    // Declared before the acceptor, which is constructed from it and has to be destroyed first.
    boost::asio::io_context mIo;
    tcp::acceptor mAcceptor{mIo};
    // Written in Start before the thread exists and only read afterwards, so Carry may use it
    // without a lock.
    tcp::endpoint mPlain;
    std::uint16_t mPort = 0;
    // The I/O thread's alone.
    std::list<std::weak_ptr<DoIp::VTlsRelay>> mRelays;
    std::list<std::weak_ptr<DoIp::VTlsStream>> mHandshaking;
    std::thread mThread;
};

namespace
{

// The front is never to be reached from outside the machine, as the simulator is not.
tcp::endpoint LoopbackEndpoint(const std::string& address, std::uint16_t port)
{
    boost::system::error_code error;
    const boost::asio::ip::address ip = boost::asio::ip::make_address(address, error);
    if (!error && ip.is_loopback())
        return tcp::endpoint(ip, port);
    throw std::runtime_error("the ECU simulator serves TLS on a loopback address only, not on \"" +
                             address + "\"");
}

} // namespace

void VTlsFront::VImpl::Start(const std::string& address, std::uint16_t tlsPort,
                             std::uint16_t plainPort)
{
    if (mThread.joinable())
        throw std::runtime_error("the ECU simulator's TLS port is open already");
    const tcp::endpoint endpoint = LoopbackEndpoint(address, tlsPort);
    boost::system::error_code error;
    // Each step runs only if those before it succeeded, so the message names the first failure.
    mAcceptor.open(endpoint.protocol(), error);
    if (!error)
        mAcceptor.bind(endpoint, error);
    if (!error)
        mAcceptor.listen(boost::asio::socket_base::max_listen_connections, error);
    if (error)
        throw std::runtime_error("the ECU simulator cannot listen for TLS on " + address +
                                 " port " + std::to_string(tlsPort) + ": " + error.message());
    mPlain = tcp::endpoint(endpoint.address(), plainPort);
    // Read back from the socket, because with tlsPort 0 the system picks the port and only the
    // socket knows which.
    mPort = mAcceptor.local_endpoint().port();
    // The accept outstanding keeps the thread running until the acceptor closes.
    Accept();
    mThread = std::thread([this] { mIo.run(); });
}

void VTlsFront::VImpl::Stop()
{
    if (mThread.joinable())
    {
        // The handlers use the acceptor and the lists without a lock, so the closing has to run on
        // their thread. The join then waits until no handler is pending. A second call finds no
        // joinable thread and does nothing.
        boost::asio::post(mIo, [this] { EndAll(); });
        mThread.join();
    }
}

void VTlsFront::VImpl::EndAll()
{
    boost::system::error_code ignored;
    // The pending accept completes with an error and is not renewed; Carry also reads the closed
    // acceptor as the sign that the front is stopping.
    mAcceptor.close(ignored);
    // A handshake still pending fails once its socket closes, and its handler cancels the timer;
    // otherwise Stop could wait up to the full 10 seconds.
    for (const auto& weakTls : mHandshaking)
        if (const auto pTls = weakTls.lock())
            pTls->lowest_layer().close(ignored);
    for (const auto& weakRelay : mRelays)
        if (const auto pRelay = weakRelay.lock())
            pRelay->Finish();
}

void VTlsFront::VImpl::Accept()
{
    mAcceptor.async_accept(
        [this](const boost::system::error_code& error, tcp::socket socket)
        {
            if (error)
                return;
            boost::system::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            Handshake(std::make_shared<DoIp::VTlsStream>(std::move(socket), mContext));
            Accept();
        });
}

void VTlsFront::VImpl::Handshake(std::shared_ptr<DoIp::VTlsStream> pTls)
{
    // Dropping the entries of streams already gone keeps the list from growing with every
    // connection ever made.
    mHandshaking.remove_if([](const auto& weakTls) { return weakTls.expired(); });
    mHandshaking.push_back(pTls);
    auto pTimer = std::make_shared<boost::asio::steady_timer>(mIo, kHandshakeTimeout);
    // Cancelling runs this handler with an error, which merely releases its hold on the stream. On
    // expiry the socket is closed, and that makes the pending handshake fail.
    pTimer->async_wait(
        [pTls](const boost::system::error_code& error)
        {
            boost::system::error_code ignored;
            if (!error)
                pTls->lowest_layer().close(ignored);
        });
    pTls->async_handshake(boost::asio::ssl::stream_base::server,
                          [this, pTls, pTimer](const boost::system::error_code& error)
                          {
                              pTimer->cancel();
                              // A tester refused, or gone: its socket closes with it.
                              if (!error)
                                  Carry(pTls);
                          });
}

void VTlsFront::VImpl::Carry(std::shared_ptr<DoIp::VTlsStream> pTls)
{
    auto pPlain = std::make_shared<tcp::socket>(mIo);
    pPlain->async_connect(mPlain,
                          [this, pTls, pPlain](const boost::system::error_code& error)
                          {
                              // EndAll may have run while this connect was pending. A relay
                              // started now would be missing from the list it walked, so nothing
                              // would finish it and the join in Stop could wait on it. Returning
                              // drops the last references, which closes both sockets.
                              if (error || !mAcceptor.is_open())
                                  return;
                              boost::system::error_code ignored;
                              pPlain->set_option(tcp::no_delay(true), ignored);
                              mRelays.remove_if([](const auto& weakRelay)
                                                { return weakRelay.expired(); });
                              mRelays.push_back(DoIp::VTlsRelay::Start(pTls, std::move(*pPlain)));
                          });
}

VTlsFront::VTlsFront(const VSimulatorTls& tls) : mpImpl(std::make_unique<VImpl>(tls)) {}

// Defined here, where VImpl is a complete type, as the deleter of unique_ptr requires.
VTlsFront::~VTlsFront() = default;

void VTlsFront::Start(const std::string& address, std::uint16_t tlsPort, std::uint16_t plainPort)
{
    mpImpl->Start(address, tlsPort, plainPort);
}

void VTlsFront::Stop()
{
    mpImpl->Stop();
}

std::uint16_t VTlsFront::Port() const
{
    return mpImpl->Port();
}
