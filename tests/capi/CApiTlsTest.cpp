// DoIP over TLS through the C interface: the configuration's TLS parameters, its CA file named
// relative to it, against the example vehicle's simulator and its TLS port in this process.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConfigFile/VConfigFile.h"
#include "DoIp/VTlsSettings.h"
#include "DoIpVehicle.h"
#include "HarwickManagerC/HarwickManagerC.h"
#include "TestCertificates.h"

namespace
{

const char kBus[] = "Vehicle_DoIP";

class CApiTlsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so Open never
        // dereferences an mpFront that was not started.
        if (!DoIp::TlsAvailable())
            GTEST_SKIP() << "this build has no TLS";
        mpFront = StartTlsFront(mVehicle.Simulator().TcpPort());
        mVehicle.SetComParam(kBus, "DoIpTls", "1");
    }

    // The destructor body runs before the members are destroyed, so the network is closed while
    // the TLS front and the vehicle still exist.
    ~CApiTlsTest() override { harwick_network_close(mpNetwork); }

    // The configuration written beside the certificates, which it names by their file names.
    harwick_status Open(const std::string& caFileName)
    {
        // Set before the configuration is written below, since the interface sees only what the
        // file holds.
        mVehicle.SetComParam(kBus, "DoIpTlsCaFile", caFileName);
        const std::filesystem::path folder =
            std::filesystem::path(TestCertificates().mCa).parent_path();
        const std::string path = (folder / "capi-tls.json").string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the interface opens it.
        std::ofstream(path) << WriteConfigJson(mVehicle.Config());
        harwick_options options{};
        options.builder = HARWICK_BUILDER_DOIP;
        // The gateway is the TLS front's, not the simulator's own; the named string keeps the
        // pointer passed below valid during the call.
        const std::string gateway = GatewayOf(*mpFront);
        return harwick_network_open_gateway(path.c_str(), &options, gateway.c_str(), &mpNetwork);
    }

    // Destruction runs in reverse order: the front goes before the vehicle whose simulator port it
    // was given.
    VDoIpVehicle mVehicle;
    std::unique_ptr<VTlsFront> mpFront;
    harwick_network* mpNetwork = nullptr;
};

} // namespace

TEST_F(CApiTlsTest, ARequestGoesThroughTlsWithTheCaFileNamedBesideTheConfiguration)
{
    ASSERT_EQ(HARWICK_OK, Open("ca.pem")) << harwick_last_error();
    const unsigned char readVin[] = {0x22, 0xF1, 0x90};
    harwick_responses* pResponses = nullptr;
    // An ASSERT, so that a failed request ends the test before pResponses is counted or freed.
    ASSERT_EQ(HARWICK_OK, harwick_network_request(mpNetwork, "EngineControl", readVin,
                                                  sizeof readVin, 0, &pResponses))
        << harwick_last_error();
    size_t count = 0;
    EXPECT_EQ(HARWICK_OK, harwick_responses_count(pResponses, &count));
    EXPECT_EQ(count, 1u);
    harwick_responses_free(pResponses);
}

TEST_F(CApiTlsTest, AnUntrustedEntityCertificateFailsTheOpenNamingIt)
{
    EXPECT_EQ(HARWICK_ERROR_NETWORK, Open("other-ca.pem"));
    EXPECT_THAT(harwick_last_error(),
                testing::AllOf(testing::HasSubstr("certificate verify failed"),
                               testing::HasSubstr("\"CN=Harwick test entity\"")));
}
