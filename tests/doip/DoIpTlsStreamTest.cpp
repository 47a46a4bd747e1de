// The TLS stream under a tester's connection: callers on many threads at once, and how the
// stream ends for the entity.
#include <atomic>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DoIp/VDoIpConnection.h"
#include "DoIpTestSupport.h"
#include "EcuSim/VEcuSimulator.h"
#include "RecordingListener.h"
#include "TestCertificates.h"

using namespace DoIp;
using namespace std::chrono_literals;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::HasSubstr;

namespace
{

// Only upper bounds: a handshake on a loaded machine under a sanitizer may take long.
const std::chrono::milliseconds kConnectTimeout = 20s;
const std::chrono::seconds kPeerLifetime(60);

VConnectionSettings TrustingTheTestCa()
{
    VConnectionSettings settings;
    settings.mTls = VTlsSettings{TestCertificates().mCa, "", "", ""};
    return settings;
}

// A TLS entity of the test's own, on 127.0.0.1: it takes one connection, runs the handshake and
// reads until the tester's end of the stream, keeping how it came.
class VTlsPeer
{
public:
    VTlsPeer()
    {
        mContext.use_certificate_chain_file(TestCertificates().mEntity);
        mContext.use_private_key_file(TestCertificates().mEntityKey,
                                      boost::asio::ssl::context::pem);
        mAcceptor.async_accept(
            [this](const boost::system::error_code& error, boost::asio::ip::tcp::socket socket)
            {
                if (error)
                    return;
                mpStream = std::make_unique<VTlsStream>(std::move(socket), mContext);
                mpStream->async_handshake(boost::asio::ssl::stream_base::server,
                                          [this](const boost::system::error_code& handshakeError)
                                          {
                                              if (!handshakeError)
                                                  Read();
                                          });
            });
        mThread = std::thread([this] { mIo.run_for(kPeerLifetime); });
    }

    ~VTlsPeer()
    {
        mIo.stop();
        mThread.join();
    }

    std::uint16_t Port() const { return mAcceptor.local_endpoint().port(); }

    // How the tester's end came: eof after its close_notify, stream_truncated without one.
    boost::system::error_code WaitForEnd()
    {
        mThread.join();
        mThread = std::thread([] {});
        return mEnd;
    }

private:
    using VTlsStream = boost::asio::ssl::stream<boost::asio::ip::tcp::socket>;

    void Read()
    {
        mpStream->async_read_some(boost::asio::buffer(mBuffer),
                                  [this](const boost::system::error_code& error, std::size_t)
                                  {
                                      if (!error)
                                          return Read();
                                      mEnd = error;
                                      mIo.stop();
                                  });
    }

    boost::asio::io_context mIo;
    boost::asio::ssl::context mContext{boost::asio::ssl::context::tls_server};
    boost::asio::ip::tcp::acceptor mAcceptor{
        mIo, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)};
    std::unique_ptr<VTlsStream> mpStream;
    std::array<std::uint8_t, 4096> mBuffer{};
    boost::system::error_code mEnd;
    std::thread mThread;
};

} // namespace

TEST(TlsStream, ClosingTheConnectionTellsTheEntity)
{
    VTlsPeer peer;
    VRecordingListener listener;
    VDoIpConnection connection(&listener, TrustingTheTestCa());
    connection.Connect({"127.0.0.1", peer.Port()}, kConnectTimeout);
    connection.Close();
    EXPECT_EQ(peer.WaitForEnd(), boost::asio::error::eof);
}

TEST(TlsStream, ACloseEndsAHandshakeUnderWay)
{
    // Listening, and accepting without a word: the handshake waits for an answer.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor silent(
        io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    VRecordingListener listener;
    VDoIpConnection connection(&listener, TrustingTheTestCa());
    // Kept open until the connection is done, so that only the close can end the handshake.
    boost::asio::ip::tcp::socket accepted(io);
    std::thread closer(
        [&]
        {
            boost::system::error_code ignored;
            silent.accept(accepted, ignored);
            connection.Close();
        });
    const auto error = ErrorOf(
        [&] {
            connection.Connect({"127.0.0.1", silent.local_endpoint().port()}, kConnectTimeout);
        });
    closer.join();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eClosed);
    EXPECT_THAT(error->what(), HasSubstr("closed while connecting"));
}

// Every write of a TLS connection goes out from its I/O thread, whichever thread sent it: the
// frames of callers on many threads arrive whole and are all answered.
TEST(TlsStream, CallersOnManyThreadsAtOnceAreAllAnswered)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    VEcuSimulator simulator(TlsTestEcus());
    simulator.Start("127.0.0.1", 0, 0);
    const std::unique_ptr<VTlsFront> pFront = StartTlsFront(simulator.TcpPort());
    VRecordingListener listener;
    VDoIpConnection connection(&listener, TrustingTheTestCa());
    connection.Connect({"127.0.0.1", pFront->Port()}, kConnectTimeout);
    connection.ActivateRouting(kTester, 10s);

    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int thread = 0; thread < kThreads; ++thread)
        callers.emplace_back(
            [&]
            {
                for (int request = 0; request < kEach; ++request)
                    if (ErrorOf(
                            [&] {
                                connection.SendDiagnostic(kEngine, {0x22, 0xF1, 0x8C}, 10s);
                            }))
                        ++failures;
            });
    for (std::thread& caller : callers)
        caller.join();

    std::vector<VReceivedMessage> messages;
    for (int wait = 0; wait < 15 && messages.size() < kThreads * kEach; ++wait)
        messages = listener.WaitForMessages(kThreads * kEach);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(messages.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_THAT(messages, Each(Field(&VReceivedMessage::mUserData,
                                     ElementsAre(0x62, 0xF1, 0x8C, 0x45, 0x4E, 0x47))));
    EXPECT_EQ(simulator.DiagnosticMessages(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_TRUE(listener.Losses().empty());
}
