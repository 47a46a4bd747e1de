// The DoIP module's TLS parameters, through a network of the DoIP builder set up against the
// example vehicle's simulator and its TLS port.
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DoIp/VTlsSettings.h"
#include "DoIpVehicle.h"
#include "EcuSim/VTlsFront.h"
#include "NetworkRequest.h"
#include "NetworkSession.h"
#include "TestCertificates.h"
#include "TestSeams.h"
#include "Utility/VException.h"

using testing::AllOf;
using testing::HasSubstr;

namespace
{

const char kBus[] = "Vehicle_DoIP";

// A network of the example vehicle asking for TLS.
class DoIpTlsSetUp : public testing::Test
{
protected:
    // The parameter is set in the constructor, so it is in place before a test body adds its own;
    // Open reads the configuration only when called, so parameters must be set before it.
    DoIpTlsSetUp() { mVehicle.SetComParam(kBus, "DoIpTls", "1"); }

    void TearDown() override
    {
        // The session is null in a test that was skipped before Open. It is set even when the
        // set-up threw, since Open stores the session before calling SetUp on it, so a failed
        // set-up is torn down here too.
        if (mpSession)
            mpSession->TearDown();
    }

    HarwickManager::INetworkHandle& Open(const std::string& gateway)
    {
        mpSession = MakeNetworkSession(EBuilderKind::eDoIp, "", gateway);
        return mpSession->SetUp(mVehicle.Config());
    }

    // Gives the message of the VException that ended Open. If none was thrown, the test is marked
    // failed but runs on; an exception of another type passes through to GoogleTest.
    std::string SetUpFailure(const std::string& gateway)
    {
        try
        {
            Open(gateway);
        }
        catch (const VException& exception)
        {
            return exception.GetMessage().c_str();
        }
        ADD_FAILURE() << "the set-up did not fail";
        return "";
    }

    VScopedComModuleDirectory mModuleDirectory{HARWICK_MODULE_DIRECTORY};
    VDoIpVehicle mVehicle;
    std::unique_ptr<INetworkSession> mpSession;
};

// The same, before the simulator's TLS port.
class DoIpTlsNetwork : public DoIpTlsSetUp
{
protected:
    // A skip here also keeps the test body from running, so bodies can dereference mFront without
    // a check.
    void SetUp() override
    {
        if (!DoIp::TlsAvailable())
            GTEST_SKIP() << "this build has no TLS";
        mFront = StartTlsFront(mVehicle.Simulator().TcpPort());
    }

    std::unique_ptr<VTlsFront> mFront;
};

} // namespace

TEST_F(DoIpTlsNetwork, ARequestGoesThroughTlsWithTheBusSystemsParameters)
{
    mVehicle.SetComParam(kBus, "DoIpTlsCaFile", TestCertificates().mCa);
    mVehicle.SetComParam(kBus, "DoIpTlsServerName", "localhost");
    // The positive response is the service plus 0x40, so 0x22 gives 0x62, then the identifier and
    // the 17 characters of the VIN: 20 bytes.
    const std::vector<VDiagResponse> responses =
        SendRequest(Open(GatewayOf(*mFront)), "EngineControl", {0x22, 0xF1, 0x90}, 0);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].mEcu, "EngineControl");
    const std::string vin = "WHARWICK000000001";
    std::vector<unsigned char> expected{0x62, 0xF1, 0x90};
    expected.insert(expected.end(), vin.begin(), vin.end());
    EXPECT_EQ(responses[0].mBytes, expected);
    EXPECT_EQ(mVehicle.Simulator().DiagnosticMessages(), 1u);
}

TEST_F(DoIpTlsNetwork, AnUntrustedEntityCertificateFailsTheSetUpNamingIt)
{
    mVehicle.SetComParam(kBus, "DoIpTlsCaFile", TestCertificates().mOtherCa);
    EXPECT_THAT(SetUpFailure(GatewayOf(*mFront)),
                AllOf(HasSubstr("DoIP gateway Vehicle_DoIP: DoIP entity " + GatewayOf(*mFront) +
                                ": TLS handshake: certificate verify failed: the entity's "
                                "certificate \"CN=Harwick test entity\""),
                      HasSubstr("unable to get local issuer certificate")));
    // The simulator stands behind the TLS port, so a count of zero shows that the failed handshake
    // opened no connection to it.
    EXPECT_EQ(mVehicle.Simulator().AcceptedConnections(), 0u);
}

// The files are checked before any connection is tried, so nothing need listen on 3496.
TEST_F(DoIpTlsNetwork, AGatewayWithoutAPortIsOnTheTlsPort)
{
    // The missing file makes the set-up fail early, yet its message already carries the port that
    // was filled in for the bare address.
    const std::string missing = TestCertificates().mCa + ".missing";
    mVehicle.SetComParam(kBus, "DoIpTlsCaFile", missing);
    EXPECT_THAT(SetUpFailure("127.0.0.1"), HasSubstr("DoIP entity 127.0.0.1:3496: TLS CA file " +
                                                     missing + ": cannot be opened"));
}

TEST_F(DoIpTlsNetwork, ATlsValueOtherThanZeroOrOneFailsTheSetUp)
{
    // Replaces the "1" that the fixture's constructor set.
    mVehicle.SetComParam(kBus, "DoIpTls", "2");
    EXPECT_THAT(SetUpFailure(GatewayOf(*mFront)), HasSubstr("DoIpTls"));
}

// The Windows build has no OpenSSL: a network that asks for TLS fails its set-up, saying so.
TEST_F(DoIpTlsSetUp, InABuildWithoutTlsTheSetUpFailsSayingSo)
{
    // The test uses the base fixture because DoIpTlsNetwork skips in exactly the build this test
    // is for.
    if (DoIp::TlsAvailable())
        GTEST_SKIP() << "this build has TLS";
    EXPECT_THAT(SetUpFailure(mVehicle.Gateway()),
                HasSubstr("DoIP gateway Vehicle_DoIP: DoIP entity " + mVehicle.Gateway() +
                          ": TLS was asked for, and this build has no TLS (it was built without "
                          "OpenSSL)"));
    EXPECT_EQ(mVehicle.Simulator().AcceptedConnections(), 0u);
}
