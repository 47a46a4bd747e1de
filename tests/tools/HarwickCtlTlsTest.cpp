// harwickctl request over TLS, against the example vehicle's simulator and its TLS port in this
// process, with certificates made by openssl as the test runs.
#include <filesystem>
#include <fstream>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "DoIp/VTlsSettings.h"
#include "DoIpVehicle.h"
#include "EcuSim/VTlsFront.h"
#include "ScriptedEntity.h"
#include "TempDirectory.h"
#include "TestCertificates.h"
#include "ToolRun.h"

using testing::AllOf;
using testing::HasSubstr;

namespace
{

// The positive response to 22F190: 62 is service 0x22 plus 0x40, F1 90 repeats the data
// identifier, and the 17 bytes of the VIN follow.
const char kVinResponse[] =
    "EngineControl: 62 F1 90 57 48 41 52 57 49 43 4B 30 30 30 30 30 30 30 30 31\n";

// Puts a TLS front before the simulator's TCP port and points the tool at the front. Members are
// destroyed in reverse order, so mFront goes before the mVehicle whose port it was given; keep
// mVehicle declared first.
class HarwickCtlTlsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp and the test body does not run, so no test dereferences
        // mFront while it is null.
        if (!DoIp::TlsAvailable())
            GTEST_SKIP() << "this build has no TLS";
        mFront = StartTlsFront(mVehicle.Simulator().TcpPort());
    }

    VDoIpVehicle mVehicle;
    std::unique_ptr<VTlsFront> mFront;
};

} // namespace

TEST_F(HarwickCtlTlsTest, RequestsOverTlsWithTheCaGivenAsAnOption)
{
    // No --tls is passed: giving the CA has to be enough to make the tool connect over TLS.
    const VRun run = RunTool({"request", Example("doip.json"), "EngineControl", "22F190",
                              "--gateway", GatewayOf(*mFront), "--tls-ca", TestCertificates().mCa,
                              "--tls-server-name", "127.0.0.1"});
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    EXPECT_EQ(kVinResponse, run.mOut);
    EXPECT_EQ("", run.mErr);
}

TEST_F(HarwickCtlTlsTest, AnUntrustedEntityCertificateFailsTheSetUpNamingIt)
{
    const VRun run =
        RunTool({"request", Example("doip.json"), "EngineControl", "22F190", "--gateway",
                 GatewayOf(*mFront), "--tls-ca", TestCertificates().mOtherCa});
    EXPECT_EQ(1, run.mExitCode);
    EXPECT_EQ("", run.mOut);
    // The error has to name the gateway, its endpoint and the certificate's subject, and must not
    // add the hint about --gateway, which would mislead here.
    EXPECT_THAT(run.mErr, AllOf(HasSubstr("harwickctl: set-up failed: DoIP gateway Vehicle_DoIP: "
                                          "DoIP entity " +
                                          GatewayOf(*mFront) +
                                          ": TLS handshake: certificate verify failed: the "
                                          "entity's certificate \"CN=Harwick test entity\""),
                                testing::Not(HasSubstr("--gateway HOST:PORT names"))));
    // A failed handshake must not lead to a connection to the simulator behind the front.
    EXPECT_EQ(0u, mVehicle.Simulator().AcceptedConnections());
}

// The configuration's relative file names are its author's: from the configuration's folder.
TEST_F(HarwickCtlTlsTest, TheConfigurationsRelativeCaFileIsTakenFromItsFolder)
{
    const std::filesystem::path folder =
        std::filesystem::path(TestCertificates().mCa).parent_path();
    nlohmann::json config = nlohmann::json::parse(ReadFile(Example("doip.json")));
    config["busSystem"]["comParams"]["DoIpGateway"] = GatewayOf(*mFront);
    config["busSystem"]["comParams"]["DoIpTls"] = "1";
    config["busSystem"]["comParams"]["DoIpTlsCaFile"] = "ca.pem";
    const std::string configPath = (folder / "tls-vehicle.json").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(configPath) << config.dump(2);
    const VRun run = RunTool({"request", configPath, "EngineControl", "22F190"});
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    EXPECT_EQ(kVinResponse, run.mOut);
}

// In every build, TLS or not.
TEST(HarwickCtlTlsCheckTest, KnowsTheTlsParameters)
{
    nlohmann::json config = nlohmann::json::parse(ReadFile(Example("doip.json")));
    // Even the file parameters get "1", which names no real file, so the check passes only if it
    // leaves those files alone.
    for (const char* pName : {"DoIpTls", "DoIpTlsCaFile", "DoIpTlsCertificateFile",
                              "DoIpTlsPrivateKeyFile", "DoIpTlsServerName"})
        config["busSystem"]["comParams"][pName] = "1";
    const VTempDirectory folder("harwick-tls-check");
    const VRun run = RunTool({"check", folder.Write("check.json", config.dump(2))});
    EXPECT_EQ(0, run.mExitCode) << run.mErr;
    // DoIpTls begins all five names, so this one search catches a complaint about any of them.
    EXPECT_THAT(run.mOut + run.mErr, testing::Not(HasSubstr("DoIpTls")));
}

TEST_F(HarwickCtlTlsTest, AnEntityThatAsksForTlsIsAnsweredWithHowToGiveIt)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x07);
            peer.SeesClose();
        });
    const VRun run = RunTool({"request", Example("doip.json"), "EngineControl", "22F190",
                              "--gateway", entity.Endpoint().ToString()});
    // Waits for the script to end, which includes seeing the tool close the connection after the
    // denial.
    entity.Join();
    EXPECT_EQ(1, run.mExitCode);
    EXPECT_THAT(run.mErr, HasSubstr("denied: 0x07 TLS required; --tls connects over TLS (port "
                                    "3496 where the gateway names none)\n"));
}
