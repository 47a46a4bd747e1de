/*
 * Runs the ECU simulator on loopback and checks what a tester sees of it: diagnostic answers,
 * routing activation, identification and status over UDP, timeouts and limits. Most tests share a
 * fixture that starts a simulator with two ECUs, connects and activates routing; requests then go
 * out through the connection, and the answers come back through a recording listener. Tests that
 * need another configuration or protocol version start a simulator of their own. Ports are given
 * as 0 and read back after the start, so a simulator must be started before its ports are used.
 * Refusals arrive as exceptions, which ErrorOf turns into values to compare.
 */
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DoIp/VDoIpConnection.h"
#include "DoIp/VehicleIdentification.h"
#include "DoIpTestSupport.h"
#include "EcuSim/VEcuSimulator.h"
#include "RecordingListener.h"
#include "ScriptedEntity.h"

using namespace DoIp;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace
{

// A request to this address goes to both ECUs at once, while kEngine and kBrake each reach one.
constexpr std::uint16_t kFunctional = 0xE400;
const std::string kVin = "WHARWICK000000001";

VBytes Ascii(const std::string& text)
{
    return VBytes(text.begin(), text.end());
}

// The two ECUs differ on purpose: both hold the VIN, but only the engine has identifier 0x0100 and
// trouble codes, so tests can tell an answer from silence. The configuration is returned by value,
// and a test may change its copy before it makes a simulator.
VSimulatorConfig TwoEcus()
{
    VSimulatorConfig config;
    config.mVin = kVin;
    config.mEntityAddress = 0x1000;
    config.mEid = {2, 0, 0, 0, 0x10, 0};
    config.mGid = {2, 0, 0, 0, 0x10, 1};
    config.mFunctionalAddress = kFunctional;
    VSimulatedEcu engine;
    engine.mName = "EngineControl";
    engine.mLogicalAddress = kEngine;
    engine.mDataIdentifiers = {{0xF190, Ascii(kVin)}, {0x0100, {0x12, 0x34}}};
    // The second number is the status byte that the mask of a request is compared with: 0x2F has
    // bit 0x08 set, 0x04 has not.
    engine.mDtcs = {{0x012300, 0x2F}, {0x045600, 0x04}};
    engine.mP2Ms = 50;
    engine.mP2StarMs = 5000;
    VSimulatedEcu brake;
    brake.mName = "BrakeControl";
    brake.mLogicalAddress = kBrake;
    brake.mDataIdentifiers = {{0xF190, Ascii(kVin)}};
    // The order matters to the functional tests, which expect the engine's answer before the
    // brake's.
    config.mEcus = {engine, brake};
    return config;
}

class EcuSimulator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Start has to come first, since TcpPort is the port the system chose; routing must be
        // active before a diagnostic message is sent. Each test gets a new simulator, so data it
        // writes does not reach the next test.
        mSimulator.Start("127.0.0.1", 0, 0);
        mConnection.Connect({"127.0.0.1", mSimulator.TcpPort()}, 2s);
        mConnection.ActivateRouting(kTester, 2s);
    }

    // The responses to one request, which come from expected ECUs.
    std::vector<VReceivedMessage> Request(std::uint16_t target, const VBytes& request,
                                          std::size_t expected = 1)
    {
        // The listener keeps what it has received, so the messages already there are counted first
        // and cut off the result. With 1 held and 1 expected, it waits for 2 and returns the
        // second. An answer still outstanding from an earlier request would be taken for this
        // one's.
        const std::size_t before = mListener.WaitForMessages(0).size();
        mConnection.SendDiagnostic(target, request, 2s);
        auto messages = mListener.WaitForMessages(before + expected);
        messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(before));
        return messages;
    }

    // Gives the last answer's bytes, or none when no answer came, so that the caller's comparison
    // fails instead of reading past the end.
    VBytes Answer(std::uint16_t target, const VBytes& request)
    {
        const auto messages = Request(target, request);
        return messages.empty() ? VBytes{} : messages.back().mUserData;
    }

    // The order of the members counts: the connection points to the listener, so it is declared
    // after it and destroyed before it.
    VEcuSimulator mSimulator{TwoEcus()};
    VRecordingListener mListener;
    VDoIpConnection mConnection{&mListener};
};

} // namespace

TEST_F(EcuSimulator, AnswersTheVinFromEachEcuWithItsOwnSourceAddress)
{
    for (const std::uint16_t ecu : {kEngine, kBrake})
    {
        // Both ECUs hold the same VIN, so the source address is what shows which of them answered.
        const auto messages = Request(ecu, {0x22, 0xF1, 0x90});
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].mSource, ecu);
        EXPECT_EQ(messages[0].mTarget, kTester);
        VBytes expected{0x62, 0xF1, 0x90};
        expected.insert(expected.end(), kVin.begin(), kVin.end());
        EXPECT_THAT(messages[0].mUserData, ElementsAreArray(expected));
    }
}

TEST_F(EcuSimulator, RefusesWhatItDoesNotServeWithTheRightCode)
{
    // A refusal is 0x7F, the service asked for, and a code. The four cases are an unsupported
    // service (0x11), an unknown identifier (0x31), an identifier cut to one byte (0x13) and an
    // unsupported session (0x12).
    EXPECT_THAT(Answer(kEngine, {0x27, 0x01}), ElementsAre(0x7F, 0x27, 0x11));
    EXPECT_THAT(Answer(kEngine, {0x22, 0xAB, 0xCD}), ElementsAre(0x7F, 0x22, 0x31));
    EXPECT_THAT(Answer(kEngine, {0x22, 0xF1}), ElementsAre(0x7F, 0x22, 0x13));
    EXPECT_THAT(Answer(kEngine, {0x10, 0x09}), ElementsAre(0x7F, 0x10, 0x12));
}

TEST_F(EcuSimulator, SessionControlAnswersWithP2AndP2Star)
{
    // P2 goes out in milliseconds and P2* in units of 10 ms, two bytes each with the high byte
    // first: 50 is 0x0032, and 5000 / 10 = 500 is 0x01F4.
    EXPECT_THAT(Answer(kEngine, {0x10, 0x03}), ElementsAre(0x50, 0x03, 0x00, 0x32, 0x01, 0xF4));
}

TEST_F(EcuSimulator, SuppressBitSilencesThePositiveResponseOnly)
{
    // Bit 0x80 of the sub-function asks for no positive response. The message is sent directly,
    // because Request would wait for an answer that must not come.
    mConnection.SendDiagnostic(kEngine, {0x3E, 0x80}, 2s);
    EXPECT_THAT(Answer(kEngine, {0x3E, 0x00}), ElementsAre(0x7E, 0x00));
    // One message in total, the answer to the second request, so the first was silent.
    EXPECT_EQ(mListener.WaitForMessages(0).size(), 1u);
    // 0x81 is sub-function 0x01 with the suppress bit. That sub-function is not supported, and the
    // refusal is sent in spite of the bit.
    EXPECT_THAT(Answer(kEngine, {0x3E, 0x81}), ElementsAre(0x7F, 0x3E, 0x12));
}

TEST_F(EcuSimulator, WrittenDataIdentifierIsReadBack)
{
    EXPECT_THAT(Answer(kEngine, {0x2E, 0x01, 0x00, 0xAB, 0xCD}), ElementsAre(0x6E, 0x01, 0x00));
    EXPECT_THAT(Answer(kEngine, {0x22, 0x01, 0x00}), ElementsAre(0x62, 0x01, 0x00, 0xAB, 0xCD));
    // The identifier holds two bytes, so a write of one byte is refused for its length.
    EXPECT_THAT(Answer(kEngine, {0x2E, 0x01, 0x00, 0xAB}), ElementsAre(0x7F, 0x2E, 0x13));
}

TEST_F(EcuSimulator, ReportsTheDtcsThatMatchTheStatusMask)
{
    // A code is listed when its status and the mask share a bit: 0x2F & 0x08 is 0x08, but 0x04 &
    // 0x08 is 0. The 0xFF in the answer is the mask of status bits the ECU supports, not the mask
    // that was sent.
    EXPECT_THAT(Answer(kEngine, {0x19, 0x02, 0x08}),
                ElementsAre(0x59, 0x02, 0xFF, 0x01, 0x23, 0x00, 0x2F));
    EXPECT_THAT(Answer(kEngine, {0x19, 0x02, 0xFF}),
                ElementsAre(0x59, 0x02, 0xFF, 0x01, 0x23, 0x00, 0x2F, 0x04, 0x56, 0x00, 0x04));
    // Having no codes is not an error: the answer is positive and ends after its header.
    EXPECT_THAT(Answer(kBrake, {0x19, 0x02, 0xFF}), ElementsAre(0x59, 0x02, 0xFF));
}

TEST_F(EcuSimulator, ResponsePendingComesFirstThenTheResponse)
{
    mSimulator.SetResponsePending(kEngine, 50ms);
    // Two messages are expected for one request: 0x78 says the answer is still to come, and the
    // real one follows.
    const auto messages = Request(kEngine, {0x22, 0xF1, 0x90}, 2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_THAT(messages[0].mUserData, ElementsAre(0x7F, 0x22, 0x78));
    EXPECT_EQ(messages[1].mUserData.at(0), 0x62);
}

TEST_F(EcuSimulator, AnswersOfAFastEcuOvertakeAPendingOne)
{
    // Long enough for the brake's answer to come first however loaded the machine.
    mSimulator.SetResponsePending(kEngine, 3000ms);
    mConnection.SendDiagnostic(kEngine, {0x22, 0xF1, 0x90}, 2s);
    // SendDiagnostic returns without waiting for the ECU's final answer, so the brake's request
    // goes out while the engine is still pending. The three messages are then the engine's pending
    // notice, the brake's answer and the engine's answer.
    mConnection.SendDiagnostic(kBrake, {0x22, 0xF1, 0x90}, 2s);
    const auto messages = mListener.WaitForMessages(3);
    ASSERT_THAT(Sources(messages), ElementsAre(kEngine, kBrake, kEngine));
    EXPECT_THAT(messages[0].mUserData, ElementsAre(0x7F, 0x22, 0x78));
    EXPECT_EQ(messages[2].mUserData.at(0), 0x62);
}

TEST_F(EcuSimulator, FunctionalRequestIsAnsweredByEveryEcu)
{
    EXPECT_THAT(Sources(Request(kFunctional, {0x3E, 0x00}, 2)), ElementsAre(kEngine, kBrake));
}

TEST_F(EcuSimulator, FunctionalRequestForAMissingDidLeavesThatEcuSilent)
{
    // The brake does not have 0x0100. Asked directly it would refuse with 0x31, but to a
    // functional request it says nothing, so one answer is expected.
    const auto messages = Request(kFunctional, {0x22, 0x01, 0x00}, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].mSource, kEngine);
    // The brake's silence: the next answer is the engine's again.
    EXPECT_EQ(Request(kEngine, {0x3E, 0x00}).at(0).mSource, kEngine);
}

TEST_F(EcuSimulator, UnknownTargetAddressIsRefusedWithNack)
{
    // 0x1234 belongs to neither ECU and is not the functional address. The refusal comes in place
    // of the acknowledgement, so SendDiagnostic itself throws it.
    const auto error = ErrorOf([&] { mConnection.SendDiagnostic(0x1234, {0x22, 0xF1, 0x90}, 2s); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eDiagnosticNack);
    EXPECT_EQ(error->Code(), 0x03);
}

TEST_F(EcuSimulator, AnotherTesterOutsideTheTesterRangeIsDenied)
{
    // No listener is given, as this connection is used just for the result of its calls.
    VDoIpConnection second(nullptr);
    second.Connect({"127.0.0.1", mSimulator.TcpPort()}, 2s);
    const auto error = ErrorOf([&] { second.ActivateRouting(0x0001, 2s); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eActivationDenied);
    EXPECT_EQ(error->Code(), 0x00);
    // The fixture's connection and this one: a connection counts as accepted even if its
    // activation is denied.
    EXPECT_EQ(mSimulator.AcceptedConnections(), 2u);
}

TEST_F(EcuSimulator, IdentifiesTheVehicleOverUdp)
{
    // The call gathers answers for the whole 300 ms, so a second entity or a repeated answer would
    // show in the size.
    const auto entities = IdentifyVehicles({"127.0.0.1", mSimulator.UdpPort()}, 300ms);
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].mFrom.mPort, mSimulator.UdpPort());
    EXPECT_EQ(entities[0].mAnnouncement.mVin, kVin);
    EXPECT_EQ(entities[0].mAnnouncement.mLogicalAddress, 0x1000);
    EXPECT_THAT(entities[0].mAnnouncement.mEid, ElementsAre(2, 0, 0, 0, 0x10, 0));
    EXPECT_THAT(entities[0].mAnnouncement.mGid, ElementsAre(2, 0, 0, 0, 0x10, 1));
}

TEST_F(EcuSimulator, IdentifiesTheVehicleToARequestOfTheDefaultVersion)
{
    const auto entities =
        IdentifyVehicles({"127.0.0.1", mSimulator.UdpPort()}, 300ms, kDefaultVersion);
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].mAnnouncement.mVin, kVin);
}

// A tester of each protocol version is answered in its own.
class EcuSimulatorVersion : public ::testing::TestWithParam<int>
{
};

TEST_P(EcuSimulatorVersion, ServesATesterOfThatVersion)
{
    // The parameter is an int because GoogleTest would print a std::uint8_t as a character; the
    // values all fit into one byte.
    const auto version = static_cast<std::uint8_t>(GetParam());
    VEcuSimulator simulator(TwoEcus());
    simulator.Start("127.0.0.1", 0, 0);
    VRecordingListener listener;
    VDoIpConnection connection(&listener, VConnectionSettings{0x10000, version});
    connection.Connect({"127.0.0.1", simulator.TcpPort()}, 2s);
    const auto error = ErrorOf(
        [&]
        {
            connection.ActivateRouting(kTester, 2s);
            connection.SendDiagnostic(kEngine, {0x22, 0x01, 0x00}, 2s);
        });
    // The streamed text is evaluated only when the assertion fails, that is when error holds a
    // value, so the dereference never meets an empty one.
    ASSERT_FALSE(error) << error->what();
    const auto messages = listener.WaitForMessages(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0].mUserData, ElementsAre(0x62, 0x01, 0x00, 0x12, 0x34));
    // The version must be honoured over UDP as well as over TCP.
    const auto announced = IdentifyVehicles({"127.0.0.1", simulator.UdpPort()}, 300ms, version);
    EXPECT_EQ(announced.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Versions, EcuSimulatorVersion, ::testing::Values(0x01, 0x02, 0x03));

TEST_F(EcuSimulator, AnswersEntityStatusAndPowerModeOverUdp)
{
    const VEndpoint udp{"127.0.0.1", mSimulator.UdpPort()};
    const auto status =
        ExchangeDatagram(udp, EncodeFrame(EPayloadType::eEntityStatusRequest, {}), 2s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->mPayloadType, 0x4002);
    const auto decoded = DecodeEntityStatusResponse(status->mPayload);
    ASSERT_TRUE(decoded);
    // TwoEcus does not set a limit, so this is the simulator's default.
    EXPECT_EQ(decoded->mMaxSockets, 16);
    // The fixture's connection is activated.
    EXPECT_EQ(decoded->mOpenSockets, 1);
    const auto power = ExchangeDatagram(udp, EncodeFrame(EPayloadType::ePowerModeRequest, {}), 2s);
    ASSERT_TRUE(power);
    EXPECT_EQ(power->mPayloadType, 0x4004);
    EXPECT_THAT(power->mPayload, ElementsAre(0x01));
}

TEST_F(EcuSimulator, ASecondActivationWithAnotherTesterAddressIsDeniedWith0x02)
{
    // This is the fixture's own connection, already activated as kTester, so it is the change of
    // address that is denied.
    const auto error = ErrorOf([&] { mConnection.ActivateRouting(0x0E81, 2s); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eActivationDenied);
    EXPECT_EQ(error->Code(), 0x02);
    // The connection goes on with the address it has.
    EXPECT_THAT(Answer(kEngine, {0x22, 0x01, 0x00}), ElementsAre(0x62, 0x01, 0x00, 0x12, 0x34));
}

TEST_F(EcuSimulator, TheTesterAddressOfALiveConnectionIsDeniedOnAnotherWith0x03)
{
    VDoIpConnection second(nullptr);
    second.Connect({"127.0.0.1", mSimulator.TcpPort()}, 2s);
    // Before it denies the address, the simulator asks the connection that holds it whether it is
    // alive, so this call gets more time than the usual 2 s.
    const auto error = ErrorOf([&] { second.ActivateRouting(kTester, 5s); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eActivationDenied);
    EXPECT_EQ(error->Code(), 0x03);
    // The first was asked, answered and goes on.
    EXPECT_EQ(mSimulator.AliveCheckResponses(), 1u);
    EXPECT_THAT(Answer(kEngine, {0x22, 0x01, 0x00}), ElementsAre(0x62, 0x01, 0x00, 0x12, 0x34));
}

TEST_F(EcuSimulator, TheTesterAddressOfAConnectionThatDoesNotAnswerIsTakenOver)
{
    const VEndpoint udp{"127.0.0.1", mSimulator.UdpPort()};
    // Sends a routing activation for 0x0E81 and leaves the simulator's alive check unanswered,
    // which VDoIpConnection would answer by itself.
    VSilentTester silent(
        {"127.0.0.1", mSimulator.TcpPort()},
        EncodeFrame(EPayloadType::eRoutingActivationRequest,
                    Encode(VRoutingActivationRequest{0x0E81, 0x00, std::nullopt})));
    // Activated beside the fixture's connection.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::uint8_t activated = 0;
    // The silent tester does not report when its activation is done, so the open sockets are
    // polled until they count 2, the fixture's and its own. Going on earlier could let the second
    // connection get 0x0E81 first, and no takeover would be tested.
    while (activated < 2 && std::chrono::steady_clock::now() < deadline)
    {
        const auto status =
            ExchangeDatagram(udp, EncodeFrame(EPayloadType::eEntityStatusRequest, {}), 2s);
        activated = status ? DecodeEntityStatusResponse(status->mPayload)->mOpenSockets : 0;
    }
    ASSERT_EQ(activated, 2);
    VDoIpConnection second(nullptr);
    second.Connect({"127.0.0.1", mSimulator.TcpPort()}, 2s);
    // The simulator has to wait in vain for the silent tester's answer before it hands the address
    // over, hence the longer time.
    const auto error = ErrorOf([&] { second.ActivateRouting(0x0E81, 5s); });
    EXPECT_FALSE(error) << error->what();
}

// A connection left idle, before its activation or after it, is closed by the simulator.
class EcuSimulatorInactivity : public ::testing::TestWithParam<bool>
{
};

TEST_P(EcuSimulatorInactivity, ClosesAnIdleConnection)
{
    const bool activated = GetParam();
    // Only the timeout under test is cut to 100 ms: the initial one for a connection that never
    // activates, the general one for an activated one. The other keeps its default, so the loss
    // can be traced to the right timer.
    VSimulatorConfig config = TwoEcus();
    (activated ? config.mGeneralInactivity : config.mInitialInactivity) = 100ms;
    VEcuSimulator simulator(config);
    simulator.Start("127.0.0.1", 0, 0);
    VRecordingListener listener;
    VDoIpConnection connection(&listener);
    connection.Connect({"127.0.0.1", simulator.TcpPort()}, 2s);
    if (activated)
        connection.ActivateRouting(kTester, 2s);
    // Nothing is sent after the set-up, so the connection stays idle until the simulator closes
    // it.
    const auto losses = listener.WaitForLoss();
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].Kind(), EDoIpError::eConnectionClosed);
}

INSTANTIATE_TEST_SUITE_P(Activated, EcuSimulatorInactivity, ::testing::Bool());

TEST(EcuSimulatorSockets, AnActivationBeyondTheSocketsItServesIsDeniedWith0x01)
{
    VSimulatorConfig config = TwoEcus();
    config.mMaxSockets = 1;
    VEcuSimulator simulator(config);
    simulator.Start("127.0.0.1", 0, 0);
    const VEndpoint tcp{"127.0.0.1", simulator.TcpPort()};
    // Held by a pointer so that it can be closed in the middle of the test.
    auto first = std::make_unique<VDoIpConnection>(nullptr);
    first->Connect(tcp, 2s);
    first->ActivateRouting(kTester, 2s);
    VDoIpConnection second(nullptr);
    // Connecting still succeeds with the one socket taken; the limit is applied at the activation.
    second.Connect(tcp, 2s);
    const auto error = ErrorOf([&] { second.ActivateRouting(0x0E81, 2s); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eActivationDenied);
    EXPECT_EQ(error->Code(), 0x01);
    // Once the first has gone, its socket is free again; the simulator learns of it by itself.
    first.reset();
    std::optional<VDoIpError> later;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Each round uses a new connection, which is closed at the end of the round. The address
    // 0x0E82 is one that no earlier connection asked for, so a denial cannot come from an address
    // still in use. The loop ends at the first activation that is granted, or after 10 s.
    do
    {
        VDoIpConnection third(nullptr);
        third.Connect(tcp, 2s);
        later = ErrorOf([&] { third.ActivateRouting(0x0E82, 2s); });
    } while (later && std::chrono::steady_clock::now() < deadline);
    EXPECT_FALSE(later) << later->what();
}

// Each request of the batch is answered with about four times its bytes; a tester that reads none
// of them must not have them all kept.
TEST(EcuSimulatorOutput, ForATesterThatNeverReadsIsBounded)
{
    VEcuSimulator simulator(TwoEcus());
    simulator.Start("127.0.0.1", 0, 0);
    // The frames are built by hand because VDoIpConnection would read the answers, and this tester
    // must not.
    const VBytes activation =
        EncodeFrame(EPayloadType::eRoutingActivationRequest,
                    Encode(VRoutingActivationRequest{kTester, 0x00, std::nullopt}));
    VBytes batch;
    for (int request = 0; request < 1000; ++request)
    {
        // Each frame has 8 bytes of header, 4 of addresses and 3 of request, so the batch comes to
        // 15,000 bytes.
        const VBytes message =
            EncodeFrame(EPayloadType::eDiagnosticMessage,
                        Encode(VDiagnosticMessage{kTester, kEngine, {0x22, 0x01, 0x00}}));
        batch.insert(batch.end(), message.begin(), message.end());
    }
    // With 16 MiB of requests, answers of four times the size would be about 64 MiB if they were
    // all kept, far above the 2 MiB allowed below.
    const std::size_t sent =
        SendWithoutReading({"127.0.0.1", simulator.TcpPort()}, activation, batch, 16 * 1024 * 1024);
    // Without this check the limit below would also hold for a run that sent nothing.
    EXPECT_GT(sent, 0u);
    EXPECT_LE(simulator.PeakQueuedOutput(), 2u * 1024 * 1024);
}

TEST(VehicleIdentification, AtAPortNobodyAnswersFindsNoneWithinTheWindow)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(IdentifyVehicles({"127.0.0.1", UnusedLoopbackPort()}, 100ms).empty());
    // It ends, however late a loaded machine lets it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

TEST_F(EcuSimulator, AliveCheckIsAnsweredByTheConnection)
{
    mSimulator.SendAliveCheck();
    // The answer comes in on the simulator's own time, so the count is polled; a generous limit
    // costs nothing when the answer is quick.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (mSimulator.AliveCheckResponses() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(mSimulator.AliveCheckResponses(), 1u);
}

TEST_F(EcuSimulator, StopEndsTheTestersConnection)
{
    // The tester has no call under way, so it can learn of the end just through its listener, and
    // must be told once.
    mSimulator.Stop();
    const auto losses = mListener.WaitForLoss();
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].Kind(), EDoIpError::eConnectionClosed);
}

TEST(EcuSimulatorStart, RefusesAnAddressOutsideLoopback)
{
    VEcuSimulator simulator(TwoEcus());
    try
    {
        simulator.Start("0.0.0.0", 0, 0);
        FAIL() << "started";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_THAT(error.what(), HasSubstr("loopback address only"));
    }
}

TEST(EcuSimulatorStart, NamesAPortInUse)
{
    VEcuSimulator first(TwoEcus());
    first.Start("127.0.0.1", 0, 0);
    VEcuSimulator second(TwoEcus());
    try
    {
        // The first simulator holds the port the system gave it, so this one is sure to find it
        // taken. The error must name the port, so that a user can tell which setting to change.
        second.Start("127.0.0.1", first.TcpPort(), 0);
        FAIL() << "started twice on one port";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_THAT(error.what(), HasSubstr("port " + std::to_string(first.TcpPort())));
    }
}

TEST(EcuSimulatorTesterAddresses, GrantsTheRangesItIsGivenAndDeniesOtherAddressesWith0x00)
{
    VSimulatorConfig config = TwoEcus();
    // The ranges replace the default one, which is why kTester is denied below. Both ends belong
    // to a range: 0x0F10 is granted and 0x0F11 is not, and a range with equal ends grants one
    // address.
    config.mTesterAddresses = {{0xFE00, 0xFE00}, {0x0F00, 0x0F10}};
    VEcuSimulator simulator(config);
    simulator.Start("127.0.0.1", 0, 0);
    const std::pair<std::uint16_t, bool> cases[] = {{0xFE00, true},  {0x0F00, true},
                                                    {0x0F10, true},  {0x0F11, false},
                                                    {0xFE01, false}, {kTester, false}};
    for (const auto& [address, bGranted] : cases)
    {
        SCOPED_TRACE(address);
        // A new connection for each case, since one that has been activated keeps its address and
        // would refuse the next for another reason.
        VDoIpConnection connection(nullptr);
        connection.Connect({"127.0.0.1", simulator.TcpPort()}, 2s);
        // The address is copied into the lambda by name because C++17 does not let a lambda
        // capture a structured binding directly.
        const auto error =
            ErrorOf([&, address = address] { connection.ActivateRouting(address, 2s); });
        if (bGranted)
        {
            EXPECT_FALSE(error) << error->what();
            // A granted case has no error, so the checks below, which dereference it, are passed
            // over.
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Kind(), EDoIpError::eActivationDenied);
        EXPECT_EQ(error->Code(), 0x00);
    }
}
