// DoIP over TLS: the tester's connection through the simulator's TLS port, with certificates
// made by the openssl command as the tests run; and what a build without TLS says.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DoIp/VDoIpConnection.h"
#include "DoIpTestSupport.h"
#include "EcuSim/VEcuSimulator.h"
#include "EcuSim/VTlsFront.h"
#include "RecordingListener.h"
#include "TestCertificates.h"

using namespace DoIp;
using namespace std::chrono_literals;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{

// Only an upper bound: a handshake on a loaded machine under a sanitizer may take long.
const std::chrono::milliseconds kConnectTimeout = 20s;

// Sets just the CA and the name to check; the certificate and key fields keep their defaults, so a
// test that needs them fills them in afterwards.
VTlsSettings Trusting(const std::string& caFile, const std::string& serverName = "")
{
    VTlsSettings tls;
    tls.mCaFile = caFile;
    tls.mServerName = serverName;
    return tls;
}

// The simulator with its TLS port, asking testers for a certificate when given a CA for them.
class TlsEntity : public ::testing::Test
{
protected:
    // Port 0 lets the system choose free ports, so tests can run side by side; the chosen one is
    // read back with TcpPort(). The TLS port is not opened here, because tests differ in the
    // client CA they give it and some need none.
    void SetUp() override
    {
        if (!TlsAvailable())
            GTEST_SKIP() << "this build has no TLS";
        mSimulator.Start("127.0.0.1", 0, 0);
    }

    // Needs the simulator started, since the TLS port is given its TCP port to pass the traffic on
    // to.
    void ServeTls(const std::string& clientCa = "")
    {
        mpFront = StartTlsFront(mSimulator.TcpPort(), clientCa);
    }

    // Dereferences mpFront, so ServeTls must have run first.
    VEndpoint TlsEndpoint() const { return {"127.0.0.1", mpFront->Port()}; }

    // Connects with the settings, activates routing and reads 0xF18C of the ECU.
    std::vector<VReceivedMessage> ReadSerialNumber(VDoIpConnection& rConnection)
    {
        // The order is fixed by the protocol: an entity takes diagnostic messages only on a
        // connection whose routing has been activated. A failure in one of these steps is thrown,
        // and so fails a test that does not expect it.
        rConnection.Connect(TlsEndpoint(), kConnectTimeout);
        rConnection.ActivateRouting(kTester, 10s);
        rConnection.SendDiagnostic(kEngine, {0x22, 0xF1, 0x8C}, 10s);
        return mListener.WaitForMessages(1);
    }

    // Storing the TLS settings is what makes the connection use TLS; the other connection settings
    // keep their defaults.
    VConnectionSettings With(const VTlsSettings& tls) const
    {
        VConnectionSettings settings;
        settings.mTls = tls;
        return settings;
    }

    // Members are destroyed in reverse order, so the TLS port goes before the simulator behind it.
    // The connections are locals of the tests and so end before the listener they point to.
    VEcuSimulator mSimulator{TlsTestEcus()};
    std::unique_ptr<VTlsFront> mpFront;
    VRecordingListener mListener;
};

// Takes the parameter through WithParamInterface because TlsEntity already derives from Test;
// TestWithParam would bring in a second Test base.
class TlsServerName : public TlsEntity, public ::testing::WithParamInterface<std::string>
{
};

} // namespace

TEST_P(TlsServerName, ARequestGoesThroughTlsAndIsAnswered)
{
    ServeTls();
    VDoIpConnection connection(&mListener, With(Trusting(TestCertificates().mCa, GetParam())));
    const std::vector<VReceivedMessage> messages = ReadSerialNumber(connection);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].mSource, kEngine);
    // The answer is 0x22 + 0x40 = 0x62, then the identifier 0xF18C as it was asked for, then three
    // bytes of data.
    EXPECT_THAT(messages[0].mUserData, ElementsAre(0x62, 0xF1, 0x8C, 0x45, 0x4E, 0x47));
    EXPECT_EQ(mSimulator.DiagnosticMessages(), 1u);
}

// Unchecked, the certificate's DNS name, its IP address.
INSTANTIATE_TEST_SUITE_P(Names, TlsServerName, ::testing::Values("", "localhost", "127.0.0.1"));

TEST_F(TlsEntity, AnEntityCertificateOfAnotherCaFailsTheHandshakeNamingIt)
{
    ServeTls();
    // No server name is given, so the issuer is the one thing about the certificate that can fail
    // the handshake here.
    VDoIpConnection connection(&mListener, With(Trusting(TestCertificates().mOtherCa)));
    const auto error = ErrorOf([&] { connection.Connect(TlsEndpoint(), kConnectTimeout); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eTlsFailed);
    EXPECT_THAT(error->what(),
                AllOf(HasSubstr("DoIP entity 127.0.0.1:" + std::to_string(mpFront->Port())),
                      HasSubstr("TLS handshake: certificate verify failed"),
                      HasSubstr("\"CN=Harwick test entity\""),
                      HasSubstr("unable to get local issuer certificate")));
    EXPECT_FALSE(connection.IsOpen());
    // The TLS port had the tester's connection, but nothing reached the simulator behind it.
    EXPECT_EQ(mSimulator.AcceptedConnections(), 0u);
}

TEST_F(TlsEntity, AnEntityWithoutTlsOnItsPortFailsTheHandshakeSayingSo)
{
    VDoIpConnection connection(&mListener, With(Trusting(TestCertificates().mCa)));
    const auto error = ErrorOf(
        [&] {
            // This is the simulator's plain DoIP port; ServeTls is not called, so mpFront is null
            // and the endpoint has to be written out. The TCP connection succeeds, and the failure
            // comes when the answer to the TLS greeting is read.
            connection.Connect({"127.0.0.1", mSimulator.TcpPort()}, kConnectTimeout);
        });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eTlsFailed);
    EXPECT_THAT(error->what(), HasSubstr("TLS handshake: wrong version number (what the entity "
                                         "answered is no TLS: it may not speak TLS on this port)"));
}

TEST_F(TlsEntity, AnEntityCertificateForAnotherNameFailsTheHandshakeNamingBoth)
{
    ServeTls();
    // The CA is the right one, so the chain verifies and the name alone causes the failure. The
    // error has to give both the certificate's subject and the name that was expected, or a wrong
    // setting would be hard to tell from a wrong certificate.
    VDoIpConnection connection(&mListener,
                               With(Trusting(TestCertificates().mCa, "gateway.example")));
    const auto error = ErrorOf([&] { connection.Connect(TlsEndpoint(), kConnectTimeout); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eTlsFailed);
    EXPECT_THAT(error->what(), AllOf(HasSubstr("\"CN=Harwick test entity\""),
                                     HasSubstr("it is not issued to gateway.example")));
}

TEST_F(TlsEntity, ATesterCertificateIsShownToAnEntityThatAsksForOne)
{
    const VTestCertificates& files = TestCertificates();
    // One CA serves both directions: the entity checks the tester's certificate against it, and
    // the tester checks the entity's.
    ServeTls(files.mCa);
    VTlsSettings tls = Trusting(files.mCa);
    tls.mCertificateFile = files.mTester;
    tls.mPrivateKeyFile = files.mTesterKey;
    VDoIpConnection connection(&mListener, With(tls));
    const std::vector<VReceivedMessage> messages = ReadSerialNumber(connection);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0].mUserData, ElementsAre(0x62, 0xF1, 0x8C, 0x45, 0x4E, 0x47));
}

// The counterpart of the test before: the entity asks in the same way, but the tester has no
// certificate to show.
TEST_F(TlsEntity, AnEntityThatAsksForATesterCertificateServesNoneWithout)
{
    ServeTls(TestCertificates().mCa);
    VDoIpConnection connection(&mListener, With(Trusting(TestCertificates().mCa)));
    // TLS 1.3 ends the tester's handshake before the entity has refused it: the refusal ends
    // the connection then, before routing is activated.
    const auto error = ErrorOf(
        [&]
        {
            // Both calls are inside one ErrorOf because the refusal may surface in either of them,
            // depending on when it arrives.
            connection.Connect(TlsEndpoint(), kConnectTimeout);
            connection.ActivateRouting(kTester, 10s);
        });
    ASSERT_TRUE(error);
    // The tester may see the refusal as a TLS failure or just as the end of the connection, so
    // both kinds are accepted. What has to hold is that the simulator got no connection.
    EXPECT_THAT(error->Kind(),
                ::testing::AnyOf(EDoIpError::eTlsFailed, EDoIpError::eConnectionClosed));
    EXPECT_EQ(mSimulator.AcceptedConnections(), 0u);
}

TEST_F(TlsEntity, TheEntityEndingIsTheConnectionsLoss)
{
    ServeTls();
    VDoIpConnection connection(&mListener, With(Trusting(TestCertificates().mCa)));
    // A full exchange comes first, so that what is lost afterwards is a working connection and not
    // one still being set up.
    ASSERT_EQ(ReadSerialNumber(connection).size(), 1u);
    // Only the simulator is stopped; the TLS port still runs and has to pass the end on to the
    // tester. The listener must hear of it exactly once.
    mSimulator.Stop();
    const std::vector<VDoIpError> losses = mListener.WaitForLoss();
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].Kind(), EDoIpError::eConnectionClosed);
    EXPECT_FALSE(connection.IsOpen());
}

TEST_F(TlsEntity, AnEntityThatNeverAnswersTheHandshakeTimesOut)
{
    // Listening and never accepting: the system completes the TCP connection, nothing speaks.
    boost::asio::io_context io;
    // The constructor binds and listens. The io_context is never run and accept is never called,
    // so the peer stays silent for as long as this object lives.
    boost::asio::ip::tcp::acceptor silent(
        io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    VDoIpConnection connection(&mListener, With(Trusting(TestCertificates().mCa)));
    const auto error = ErrorOf(
        [&] {
            // Short, because the test waits for the whole of it; the error text repeats the
            // number, so the two must change together.
            connection.Connect({"127.0.0.1", silent.local_endpoint().port()}, 300ms);
        });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eTimeout);
    EXPECT_THAT(error->what(), HasSubstr("TLS handshake: no handshake within 300 ms"));
}

namespace
{

// One way for the certificate files to be wrong. The settings and the expected text are functions,
// not values, because GoogleTest collects the parameters before a test runs, while the paths are
// known once the certificates exist. The lambdas capture nothing, so they convert to plain
// function pointers.
struct VFileCase
{
    const char* mpName;
    VTlsSettings (*mpSettings)(const VTestCertificates&);
    std::string (*mpExpected)(const VTestCertificates&);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VFileCase; without it a failing case would be printed as raw bytes.
void PrintTo(const VFileCase& fileCase, std::ostream* pOut)
{
    *pOut << fileCase.mpName;
}

class TlsFileFailure : public TlsEntity, public ::testing::WithParamInterface<VFileCase>
{
};

// The name becomes the last part of the test's name, so it must be unique in the suite and made of
// letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<VFileCase>& info)
{
    return info.param.mpName;
}

} // namespace

// The files are checked before anything is sent: each failure names the file and the cause.
TEST_P(TlsFileFailure, FailsTheConnectionNamingTheFileBeforeConnecting)
{
    const VTestCertificates& files = TestCertificates();
    VDoIpConnection connection(&mListener, With(GetParam().mpSettings(files)));
    // Nothing listens on the simulator's port once it stops: a connection attempt would be
    // refused, which the error would say.
    const std::uint16_t port = mSimulator.TcpPort();
    // The stop comes after the port has been read and before Connect.
    mSimulator.Stop();
    const auto error = ErrorOf([&] { connection.Connect({"127.0.0.1", port}, kConnectTimeout); });
    ASSERT_TRUE(error);
    // Bad files count as a wrong argument, which keeps them apart from the eTlsFailed of a
    // handshake that was tried.
    EXPECT_EQ(error->Kind(), EDoIpError::eInvalidArgument);
    EXPECT_THAT(error->what(), HasSubstr(GetParam().mpExpected(files)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, TlsFileFailure,
    ::testing::Values(
        VFileCase{"MissingCaFile",
                  [](const VTestCertificates& files) { return Trusting(files.mCa + ".missing"); },
                  [](const VTestCertificates& files)
                  { return "TLS CA file " + files.mCa + ".missing: cannot be opened"; }},
        VFileCase{"CaFileWithoutCertificate",
                  [](const VTestCertificates& files) { return Trusting(files.mNoCertificate); },
                  [](const VTestCertificates& files) {
                      // This file exists and can be opened, so the message differs from that of a
                      // missing one.
                      return "TLS CA file " + files.mNoCertificate +
                             ": holds no PEM certificate OpenSSL takes";
                  }},
        VFileCase{"KeyOfAnotherCertificate",
                  [](const VTestCertificates& files)
                  {
                      VTlsSettings tls = Trusting(files.mCa);
                      tls.mCertificateFile = files.mTester;
                      // A readable key, but that of the other CA: each file is fine alone, and
                      // just the comparison of the pair can fail.
                      tls.mPrivateKeyFile = files.mOtherCaKey;
                      return tls;
                  },
                  [](const VTestCertificates& files)
                  {
                      return "TLS private key file " + files.mOtherCaKey +
                             ": does not belong to the certificate " + files.mTester;
                  }},
        VFileCase{"CertificateWithoutKey",
                  [](const VTestCertificates& files)
                  {
                      VTlsSettings tls = Trusting(files.mCa);
                      tls.mCertificateFile = files.mTester;
                      // The key file is left unset; a certificate alone cannot prove who the
                      // tester is, so it is refused and not ignored.
                      return tls;
                  },
                  [](const VTestCertificates& files) {
                      return "TLS certificate " + files.mTester +
                             ": has no private key file beside it";
                  }}),
    CaseName);

// The Windows build has no OpenSSL: a connection that asks for TLS fails, and says why.
TEST(NoTls, AConnectionAskingForTlsFailsSayingTheBuildHasNone)
{
    if (TlsAvailable())
        GTEST_SKIP() << "this build has TLS";
    VRecordingListener listener;
    VConnectionSettings settings;
    // Even default settings ask for TLS once they are assigned; without this line the connection
    // would be a plain one.
    settings.mTls = VTlsSettings{};
    VDoIpConnection connection(&listener, settings);
    // Nothing needs to listen on the port, since the refusal comes before a connection is tried;
    // eInvalidArgument below tells it from a network error.
    const auto error = ErrorOf([&] { connection.Connect({"127.0.0.1", kTlsPort}, 2s); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eInvalidArgument);
    EXPECT_THAT(error->what(), HasSubstr("TLS was asked for, and this build has no TLS"));
    try
    {
        // The simulator's side must refuse as well. The files named here need not exist, because
        // the constructor gives up before it reads them.
        VTlsFront front(VSimulatorTls{"entity.pem", "entity.key", ""});
        ADD_FAILURE() << "a build without TLS made a TLS port";
    }
    catch (const std::runtime_error& refusal)
    {
        EXPECT_THAT(refusal.what(), HasSubstr("this build has no TLS"));
    }
}
