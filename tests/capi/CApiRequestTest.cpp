// Requests through the C interface, to the simulated ECUs of the example DoIP vehicle in this
// process.
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConfigFile/VConfigFile.h"
#include "DoIpVehicle.h"
#include "HarwickManagerC/HarwickManagerC.h"
#include "ScriptedEntity.h"
#include "TempDirectory.h"

using namespace std::chrono_literals;
using testing::HasSubstr;

namespace
{

using VBytes = std::vector<unsigned char>;

// Service 0x22 with the identifier 0xF190. A positive answer starts with 0x22 + 0x40 = 0x62 and
// repeats the identifier, which is the prefix the first test expects.
const VBytes kReadVin = {0x22, 0xF1, 0x90};

// Value-initialised, so every field other than the builder is zero or null and counts as not
// given.
harwick_options DoIpOptions()
{
    harwick_options options{};
    options.builder = HARWICK_BUILDER_DOIP;
    return options;
}

// Each test gets its own vehicle, directory and network handle. A test may change the vehicle
// first, then calls Open, then Request. The destructor's body runs before the members are
// destroyed, so the network is closed while the simulated vehicle it talks to still exists. A test
// that never opened a network closes a null handle, which the interface accepts.
class CApiRequestTest : public testing::Test
{
protected:
    ~CApiRequestTest() override { harwick_network_close(mpNetwork); }

    // Opens the vehicle as it is now configured, with the simulator as its gateway.
    harwick_status Open()
    {
        // The vehicle's configuration is written out here, at the moment of opening, so a
        // SetComParam made after Open would not reach the file the network is built from.
        const std::string path = mFiles.Write("doip.json", WriteConfigJson(mVehicle.Config()));
        const harwick_options options = DoIpOptions();
        return harwick_network_open_gateway(path.c_str(), &options, mVehicle.Gateway().c_str(),
                                            &mpNetwork);
    }

    // Sends the bytes to an ECU or functional group and waits for the result. On success pFirst
    // takes a copy of the first response and pCount the number of responses; either may be null.
    // On failure both are left as they were and only the status comes back. It reads mpNetwork
    // when it runs, so a test that calls it on another thread must not change that pointer before
    // the request is under way.
    harwick_status Request(const char* target, const VBytes& bytes, VBytes* pFirst = nullptr,
                           size_t* pCount = nullptr)
    {
        harwick_responses* pResponses = nullptr;
        const harwick_status status =
            harwick_network_request(mpNetwork, target, bytes.data(), bytes.size(), 0, &pResponses);
        if (status != HARWICK_OK)
            return status;
        size_t count = 0;
        EXPECT_EQ(HARWICK_OK, harwick_responses_count(pResponses, &count));
        const unsigned char* pBytes = nullptr;
        size_t size = 0;
        // The count is checked first, because index 0 is out of range when there are no responses.
        // The ECU's name is not wanted here, so null is passed for it. The bytes are copied into
        // pFirst before the responses that own them are freed below.
        if (pFirst && count > 0 &&
            harwick_responses_at(pResponses, 0, nullptr, &pBytes, &size) == HARWICK_OK)
            pFirst->assign(pBytes, pBytes + size);
        if (pCount)
            *pCount = count;
        harwick_responses_free(pResponses);
        return status;
    }

    VDoIpVehicle mVehicle;
    VTempDirectory mFiles{"harwick-capi-doip"};
    harwick_network* mpNetwork = nullptr;
};

TEST_F(CApiRequestTest, ReadsTheVinAndNamesTheEcuThatAnswered)
{
    ASSERT_EQ(HARWICK_OK, Open()) << harwick_last_error();
    harwick_responses* pResponses = nullptr;
    ASSERT_EQ(HARWICK_OK, harwick_network_request(mpNetwork, "EngineControl", kReadVin.data(),
                                                  kReadVin.size(), 0, &pResponses))
        << harwick_last_error();
    size_t count = 0;
    ASSERT_EQ(HARWICK_OK, harwick_responses_count(pResponses, &count));
    ASSERT_EQ(1u, count);
    const char* pEcu = nullptr;
    const unsigned char* pBytes = nullptr;
    size_t size = 0;
    ASSERT_EQ(HARWICK_OK, harwick_responses_at(pResponses, 0, &pEcu, &pBytes, &size));
    EXPECT_STREQ("EngineControl", pEcu);
    // 'b' is 0x62, the positive answer to 0x22, followed by F1 90 and the 17 characters of the
    // VIN, 20 bytes in all. The escape \x90 ends where it should because the W after it is no
    // hexadecimal digit.
    EXPECT_EQ("b\xF1\x90WHARWICK000000001", std::string(pBytes, pBytes + size));
    // With one response only index 0 exists, so index 1 is the first that is out of range.
    EXPECT_EQ(HARWICK_ERROR_OUT_OF_RANGE,
              harwick_responses_at(pResponses, 1, &pEcu, nullptr, nullptr));
    // Freed last, since pEcu and pBytes were obtained from these responses and are still compared
    // above.
    EXPECT_EQ(HARWICK_OK, harwick_responses_free(pResponses));
}

TEST_F(CApiRequestTest, ANegativeResponseIsAResponseWhoseCodeHasItsName)
{
    ASSERT_EQ(HARWICK_OK, Open()) << harwick_last_error();
    VBytes first;
    // The request itself succeeds: an ECU that refuses has still answered, so the status is
    // HARWICK_OK and the refusal is in the bytes. They are 0x7F, the refused service 0x22 and the
    // code 0x31.
    ASSERT_EQ(HARWICK_OK, Request("BrakeControl", {0x22, 0xF1, 0xAA}, &first));
    EXPECT_EQ((VBytes{0x7F, 0x22, 0x31}), first);
    EXPECT_STREQ("requestOutOfRange", harwick_negative_response_name(first[2]));
    // A response code is one byte, so 256 is the first value that can never be one.
    EXPECT_STREQ("no negative response code", harwick_negative_response_name(256));
}

TEST_F(CApiRequestTest, AFunctionalGroupGivesEveryMembersResponse)
{
    ASSERT_EQ(HARWICK_OK, Open()) << harwick_last_error();
    size_t count = 0;
    // One request to the group collects three responses, where the same bytes sent to a single ECU
    // give one.
    ASSERT_EQ(HARWICK_OK, Request("AllEcus", kReadVin, nullptr, &count));
    EXPECT_EQ(3u, count);
}

TEST_F(CApiRequestTest, EachFailureHasItsStatus)
{
    // Set before Open, which writes the configuration. The value is in microseconds: 100000 is the
    // 100 ms named in the timeout message below. Only BodyControl gets it, so EngineControl can
    // still wait out its 500 ms further down.
    mVehicle.SetComParam("BodyControl", "CP_P2Star", "100000");
    ASSERT_EQ(HARWICK_OK, Open()) << harwick_last_error();
    // No name in the configuration is close to Gearbox, so the message ends without a suggestion;
    // the two misspelled names after it each get one.
    EXPECT_EQ(HARWICK_ERROR_NOT_FOUND, Request("Gearbox", kReadVin));
    EXPECT_STREQ("harwick_network_request: no ECU or functional group named Gearbox",
                 harwick_last_error());
    EXPECT_EQ(HARWICK_ERROR_NOT_FOUND, Request("BrakeControll", kReadVin));
    EXPECT_STREQ("harwick_network_request: no ECU or functional group named BrakeControll; did "
                 "you mean BrakeControl?",
                 harwick_last_error());
    // Names of functional groups are suggested as well as those of ECUs.
    EXPECT_EQ(HARWICK_ERROR_NOT_FOUND, Request("AllEcu", kReadVin));
    EXPECT_THAT(harwick_last_error(), HasSubstr("named AllEcu; did you mean AllEcus?"));
    // A request needs at least one byte.
    EXPECT_EQ(HARWICK_ERROR_INVALID_ARGUMENT, Request("EngineControl", {}));
    // The ECU at 0x1003 announces a pending response and would answer after 2000 ms, far beyond
    // its P2* of 100 ms, so the request gives up first.
    mVehicle.Simulator().SetResponsePending(0x1003, 2000ms);
    EXPECT_EQ(HARWICK_ERROR_TIMEOUT, Request("BodyControl", kReadVin));
    EXPECT_THAT(harwick_last_error(), HasSubstr("within P2* 100 ms after a response pending"));
    mVehicle.Simulator().SetResponsePending(0x1001, 500ms);
    // Read before the second thread starts. The requests above have already raised the count, so
    // only its growth by one shows that this request has arrived.
    const unsigned sent = mVehicle.Simulator().DiagnosticMessages();
    // std::launch::async forces a thread of its own. A deferred call would not run before get(),
    // and the wait below would never see its message.
    auto outstanding =
        std::async(std::launch::async, [this] { return Request("EngineControl", kReadVin); });
    ASSERT_TRUE(mVehicle.AwaitDiagnosticMessages(sent + 1));
    // While the first request waits for its answer, a second to the same ECU is turned away at
    // once instead of queued, and the first still ends well.
    EXPECT_EQ(HARWICK_ERROR_BUSY, Request("EngineControl", kReadVin));
    EXPECT_EQ(HARWICK_OK, outstanding.get());
}

TEST_F(CApiRequestTest, CloseEndsARequestThatWaits)
{
    ASSERT_EQ(HARWICK_OK, Open()) << harwick_last_error();
    // Five seconds keep the request waiting well past the close, so it is the close that ends it
    // and not an answer.
    mVehicle.Simulator().SetResponsePending(0x1002, 5000ms);
    const unsigned sent = mVehicle.Simulator().DiagnosticMessages();
    auto outstanding =
        std::async(std::launch::async, [this] { return Request("BrakeControl", kReadVin); });
    // Closed once the request is with the entity: a request must not start on a closed network.
    ASSERT_TRUE(mVehicle.AwaitDiagnosticMessages(sent + 1));
    // Close is called from this thread while the other is inside the request. Both return: close
    // with success, the request with a network error.
    EXPECT_EQ(HARWICK_OK, harwick_network_close(mpNetwork));
    // The handle is gone, so the fixture's destructor must find null and not close it again. The
    // waiting request read the pointer before its message went out, so this assignment cannot
    // disturb it.
    mpNetwork = nullptr;
    EXPECT_EQ(HARWICK_ERROR_NETWORK, outstanding.get());
}

TEST_F(CApiRequestTest, AGatewayThatIsNotThereFailsTheOpenSayingSo)
{
    const std::string path = HARWICK_EXAMPLES_DIRECTORY "/doip.json";
    // A loopback port with no listener refuses the connection at once, so the open fails quickly
    // and with a predictable message rather than by a timeout.
    const std::string gateway = "127.0.0.1:" + std::to_string(UnusedLoopbackPort());
    const harwick_options options = DoIpOptions();
    EXPECT_EQ(HARWICK_ERROR_NETWORK,
              harwick_network_open_gateway(path.c_str(), &options, gateway.c_str(), &mpNetwork));
    EXPECT_THAT(harwick_last_error(), HasSubstr(gateway + ": cannot connect: connection refused"));
    // The failed open has left the pointer null, so the destructor has nothing to close.
    EXPECT_EQ(nullptr, mpNetwork);
}

TEST_F(CApiRequestTest, AGatewayIsOnlyForTheDoIpBuilder)
{
    const std::string path = HARWICK_EXAMPLES_DIRECTORY "/vehicle.json";
    // Without options the builder comes from the configuration, so the message also says which one
    // was chosen. With the builder named, as in the second half, the caller knows it and the
    // message stops earlier.
    EXPECT_EQ(HARWICK_ERROR_INVALID_ARGUMENT,
              harwick_network_open_gateway(path.c_str(), nullptr, mVehicle.Gateway().c_str(),
                                           &mpNetwork));
    EXPECT_STREQ("harwick_network_open_gateway: a gateway is only for HARWICK_BUILDER_DOIP; the "
                 "configuration's types chose the rte builder",
                 harwick_last_error());
    harwick_options rte{};
    rte.builder = HARWICK_BUILDER_RTE;
    EXPECT_EQ(
        HARWICK_ERROR_INVALID_ARGUMENT,
        harwick_network_open_gateway(path.c_str(), &rte, mVehicle.Gateway().c_str(), &mpNetwork));
    EXPECT_STREQ("harwick_network_open_gateway: a gateway is only for HARWICK_BUILDER_DOIP",
                 harwick_last_error());
}

// No options at all: the DoIP vehicle's types choose the DoIP builder, as harwickctl does.
TEST_F(CApiRequestTest, WithoutOptionsTheDoIpVehiclesTypesChooseTheDoIpBuilder)
{
    const std::string path = HARWICK_EXAMPLES_DIRECTORY "/doip.json";
    ASSERT_EQ(HARWICK_OK, harwick_network_open_gateway(path.c_str(), nullptr,
                                                       mVehicle.Gateway().c_str(), &mpNetwork))
        << harwick_last_error();
    // Opening alone would not show that the right builder was chosen; an answer from the simulated
    // ECU does.
    size_t count = 0;
    EXPECT_EQ(HARWICK_OK, Request("EngineControl", kReadVin, nullptr, &count));
    EXPECT_EQ(1u, count);
}

} // namespace
