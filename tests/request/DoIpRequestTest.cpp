// Requests through a network set up with the DoIP builder, to the simulated ECUs of the example
// vehicle, over TCP on 127.0.0.1.
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DoIpVehicle.h"
#include "NetworkRequest.h"
#include "NetworkSession.h"
#include "Request/VRequestError.h"
#include "ScriptedEntity.h"
#include "TestSeams.h"
#include "Utility/VException.h"

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::IsEmpty;

namespace
{

using VBytes = std::vector<unsigned char>;

const VBytes kReadVin = {0x22, 0xF1, 0x90};
const std::string kVin = "WHARWICK000000001";
// The positive response repeats the identifier after 0x62, which is the request's 0x22 plus 0x40,
// and then carries the VIN. kVin has to stay defined above, as the lambda reads it during static
// initialisation.
const VBytes kVinResponse = []
{
    VBytes response = {0x62, 0xF1, 0x90};
    response.insert(response.end(), kVin.begin(), kVin.end());
    return response;
}();

// The failure is copied out of the exception so that a test can compare it after the catch, or get
// it from another thread through a future.
struct VFailure
{
    ERequestFailure mFailure;
    std::string mMessage;
};

// Sets up one network session per test against the simulated vehicle. Open takes the configuration
// from mVehicle, so a test makes its SetComParam calls before it; the simulator's response times
// can also be set afterwards, while the network is up.
class DoIpRequestTest : public testing::Test
{
protected:
    // This runs before the members are destroyed, so the vehicle is still there during the
    // tear-down. It also runs after a failed set-up and after a test that has torn down itself, so
    // TearDown has to stand both.
    ~DoIpRequestTest() override
    {
        if (mpSession)
            mpSession->TearDown();
    }

    void Open(const std::string& gateway)
    {
        // The session is stored before SetUp is called, so it is still there for the destructor to
        // tear down if SetUp throws. mpNetwork is set only when SetUp returns.
        mpSession = MakeNetworkSession(EBuilderKind::eDoIp, "", gateway);
        mpNetwork = &mpSession->SetUp(mVehicle.Config());
    }

    void Open() { Open(mVehicle.Gateway()); }

    // With timeoutMs left at 0 the wait is bounded by the ECU's communication parameters, as the
    // failure messages expected below show.
    std::vector<VDiagResponse> Request(const std::string& target, const VBytes& bytes,
                                       unsigned timeoutMs = 0)
    {
        return SendRequest(*mpNetwork, target, bytes, timeoutMs);
    }

    // Only VRequestError is turned into a result; another exception leaves the helper and fails
    // the test.
    VFailure FailureOf(const std::string& target, const VBytes& bytes, unsigned timeoutMs = 0)
    {
        try
        {
            Request(target, bytes, timeoutMs);
        }
        catch (const VRequestError& error)
        {
            return {error.GetFailure(), error.GetMessage().c_str()};
        }
        // ADD_FAILURE records the failure and goes on, which a function that returns a value
        // needs. The result after it is only a filler: the test has failed already, even if it
        // expects eBadRequest.
        ADD_FAILURE() << "the request to " << target << " did not fail";
        return {ERequestFailure::eBadRequest, ""};
    }

    // The message the set-up fails with.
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
        ADD_FAILURE() << "set-up did not fail";
        return "";
    }

    // Members are destroyed in reverse order, so the session goes first, then the vehicle, and the
    // module directory last. Keep this order when adding members.
    VScopedComModuleDirectory mModuleDirectory{HARWICK_MODULE_DIRECTORY};
    VDoIpVehicle mVehicle;
    std::unique_ptr<INetworkSession> mpSession;
    HarwickManager::INetworkHandle* mpNetwork = nullptr;
};

TEST_F(DoIpRequestTest, ReadsTheVinOfAnEcuBehindTheGateway)
{
    Open();
    const std::vector<VDiagResponse> responses = Request("EngineControl", kReadVin);
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ("EngineControl", responses[0].mEcu);
    EXPECT_EQ(kVinResponse, responses[0].mBytes);
}

// A negative response is 0x7F, the service requested and a code. It counts as an answer, so it
// comes back as a response and does not throw: 0x31 for the unknown identifier, 0x11 for the
// unknown service.
TEST_F(DoIpRequestTest, ARequestTheEcuRefusesComesBackAsItsNegativeResponse)
{
    Open();
    const std::vector<VDiagResponse> unknownDid = Request("BrakeControl", {0x22, 0xF1, 0xAA});
    ASSERT_EQ(1u, unknownDid.size());
    EXPECT_EQ((VBytes{0x7F, 0x22, 0x31}), unknownDid[0].mBytes);
    EXPECT_EQ("BrakeControl: 7F 22 31 (negative response 0x31 requestOutOfRange)",
              DescribeResponse(unknownDid[0]));
    const std::vector<VDiagResponse> unknownService = Request("BrakeControl", {0x85, 0x01});
    ASSERT_EQ(1u, unknownService.size());
    EXPECT_EQ((VBytes{0x7F, 0x85, 0x11}), unknownService[0].mBytes);
}

// One request to the group gives one response per member, and the test also fixes their order.
TEST_F(DoIpRequestTest, AFunctionalRequestCollectsEveryMembersResponse)
{
    Open();
    const std::vector<VDiagResponse> responses = Request("AllEcus", kReadVin);
    ASSERT_EQ(3u, responses.size());
    EXPECT_EQ("EngineControl", responses[0].mEcu);
    EXPECT_EQ("BrakeControl", responses[1].mEcu);
    EXPECT_EQ("BodyControl", responses[2].mEcu);
    for (const VDiagResponse& response : responses)
        EXPECT_EQ(kVinResponse, response.mBytes);
}

// The ECUs keep quiet on a functional request for a service they do not serve, so P2 ends it.
TEST_F(DoIpRequestTest, AFunctionalRequestNoMemberAnswersEndsEmptyAfterP2)
{
    // The parameter is in microseconds, so 100000 makes P2 100 ms and keeps the wait for silence
    // short.
    mVehicle.SetComParam("AllEcus", "CP_P2Max", "100000");
    Open();
    EXPECT_THAT(Request("AllEcus", {0x85, 0x01}), IsEmpty());
}

TEST_F(DoIpRequestTest, AResponsePendingIsWaitedThroughBeyondP2)
{
    mVehicle.SetComParam("BodyControl", "CP_P2Max", "100000");
    Open();
    // The final response comes after 300 ms, beyond the P2 of 100 ms, so the request succeeds only
    // if the response pending extends the wait.
    mVehicle.Simulator().SetResponsePending(0x1003, 300ms);
    const std::vector<VDiagResponse> responses = Request("BodyControl", kReadVin);
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(kVinResponse, responses[0].mBytes);
}

TEST_F(DoIpRequestTest, TheRequestsOwnTimeoutBoundsTheWaitThroughAResponsePending)
{
    Open();
    mVehicle.Simulator().SetResponsePending(0x1003, 3000ms);
    // The request's 300 ms end well before the simulator's 3000 ms, and the message must name this
    // timeout and not one of the ECU's parameters.
    const VFailure failure = FailureOf("BodyControl", kReadVin, 300);
    EXPECT_EQ(ERequestFailure::eTimeout, failure.mFailure);
    EXPECT_EQ("no response from ECU BodyControl (0x1003) within the request's timeout of 300 ms",
              failure.mMessage);
}

// Two ECUs with the same delay differ only in their parameters. BodyControl gives up after 300000
// microseconds, or 300 ms, of pending responses; BrakeControl has the handling disabled, so the
// pending response 0x78 itself is returned as its answer.
TEST_F(DoIpRequestTest, TheEcusResponsePendingParametersGovernTheWait)
{
    mVehicle.SetComParam("BodyControl", "CP_RC78CompletionTimeout", "300000");
    mVehicle.SetComParam("BrakeControl", "CP_RC78Handling", "Disabled");
    Open();
    mVehicle.Simulator().SetResponsePending(0x1003, 3000ms);
    mVehicle.Simulator().SetResponsePending(0x1002, 3000ms);
    const VFailure failure = FailureOf("BodyControl", kReadVin);
    EXPECT_EQ(ERequestFailure::eTimeout, failure.mFailure);
    EXPECT_EQ("no response from ECU BodyControl (0x1003) within CP_RC78CompletionTimeout 300 ms "
              "of responses pending",
              failure.mMessage);
    const std::vector<VDiagResponse> pending = Request("BrakeControl", kReadVin);
    ASSERT_EQ(1u, pending.size());
    EXPECT_EQ((VBytes{0x7F, 0x22, 0x78}), pending[0].mBytes);
}

// The ECU's answer to the VIN comes half a P2* after the request gave up, before the answer to
// the next read of the ECU would: that read must not take it.
TEST_F(DoIpRequestTest, ALateAnswerIsNotTheNextRequestsAnswer)
{
    // In numbers: P2* is 1500 ms, so the first request gives up after about 1500 ms, and its VIN
    // arrives at 2200 ms. The second read starts at the give-up and is answered about 1000 ms
    // later, near 2500 ms, so the late VIN falls into its wait.
    mVehicle.SetComParam("BodyControl", "CP_P2Star", "1500000");
    Open();
    mVehicle.Simulator().SetResponsePending(0x1003, 2200ms);
    EXPECT_EQ(ERequestFailure::eTimeout, FailureOf("BodyControl", kReadVin).mFailure);
    mVehicle.Simulator().SetResponsePending(0x1003, 1000ms);
    // Another identifier is read this time, so the response shows which of the two requests it
    // belongs to.
    const std::vector<VDiagResponse> responses = Request("BodyControl", {0x22, 0x01, 0x00});
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ((VBytes{0x62, 0x01, 0x00, 0x00}), responses[0].mBytes);
}

TEST_F(DoIpRequestTest, NoFinalResponseWithinP2StarFailsNamingTheEcuAndP2Star)
{
    mVehicle.SetComParam("BodyControl", "CP_P2Star", "100000");
    Open();
    // After the response pending nothing follows for 2000 ms, which is far beyond the P2* of 100
    // ms.
    mVehicle.Simulator().SetResponsePending(0x1003, 2000ms);
    const VFailure failure = FailureOf("BodyControl", kReadVin);
    EXPECT_EQ(ERequestFailure::eTimeout, failure.mFailure);
    EXPECT_EQ("no response from ECU BodyControl (0x1003) within P2* 100 ms after a response "
              "pending",
              failure.mMessage);
}

TEST_F(DoIpRequestTest, ASuppressedPositiveResponseHasNoneButItsNegativeResponse)
{
    Open();
    // Bit 0x80 of the sub-function asks the ECU to suppress its positive response, so an empty
    // result is success here. In 0x84 the same bit is set on a session the ECU refuses, and a
    // refusal is still sent.
    EXPECT_THAT(Request("EngineControl", {0x3E, 0x80}), IsEmpty());
    const std::vector<VDiagResponse> refused = Request("EngineControl", {0x10, 0x84});
    ASSERT_EQ(1u, refused.size());
    EXPECT_EQ((VBytes{0x7F, 0x10, 0x12}), refused[0].mBytes);
    // A further read shows that the unanswered request has left nothing behind that blocks the
    // ECU.
    EXPECT_EQ(1u, Request("EngineControl", kReadVin).size());
}

TEST_F(DoIpRequestTest, AnAddressTheGatewayDoesNotKnowIsRefusedWithItsAcknowledgementCode)
{
    mVehicle.SetComParam("BrakeControl", "CP_DoIPLogicalEcuAddress", "0x1FFF");
    Open();
    const VFailure failure = FailureOf("BrakeControl", kReadVin);
    EXPECT_EQ(ERequestFailure::eUnreachable, failure.mFailure);
    EXPECT_THAT(failure.mMessage, HasSubstr("unknown target address"));
    // The refusal concerns one target only: the connection stays up and serves the other ECU.
    EXPECT_EQ(1u, Request("EngineControl", kReadVin).size());
}

TEST_F(DoIpRequestTest, AnEcuWithoutLogicalAddressIsABadRequestNamingTheParameter)
{
    // The set-up accepts this value; it is the request to the ECU that fails, with the parameter
    // and its text in the message.
    mVehicle.SetComParam("BrakeControl", "CP_DoIPLogicalEcuAddress", "none");
    Open();
    const VFailure failure = FailureOf("BrakeControl", kReadVin);
    EXPECT_EQ(ERequestFailure::eBadRequest, failure.mFailure);
    EXPECT_EQ("ECU BrakeControl: CP_DoIPLogicalEcuAddress \"none\" is not a number up to 65535",
              failure.mMessage);
}

TEST_F(DoIpRequestTest, AnUnknownNameIsABadRequest)
{
    Open();
    EXPECT_EQ(ERequestFailure::eBadRequest, FailureOf("Gearbox", kReadVin).mFailure);
}

TEST_F(DoIpRequestTest, ASecondRequestToABusyEcuIsRefusedWhileAnotherEcuAnswers)
{
    Open();
    mVehicle.Simulator().SetResponsePending(0x1001, 500ms);
    // The count is taken before the request starts. Waiting for one more message makes sure that
    // the first request is under way; otherwise the second could overtake it and the wrong one
    // would be refused as busy.
    const unsigned sent = mVehicle.Simulator().DiagnosticMessages();
    auto outstanding =
        std::async(std::launch::async, [this] { return Request("EngineControl", kReadVin); });
    ASSERT_TRUE(mVehicle.AwaitDiagnosticMessages(sent + 1));
    EXPECT_EQ(ERequestFailure::eBusy, FailureOf("EngineControl", kReadVin).mFailure);
    EXPECT_EQ(1u, Request("BrakeControl", kReadVin).size());
    EXPECT_EQ(1u, outstanding.get().size());
}

TEST_F(DoIpRequestTest, TearDownEndsAnOutstandingRequestWithoutWaitingForIt)
{
    Open();
    // The 5000 ms are well above the 2 s limit checked below, so a tear-down that waited for the
    // response would fail the test.
    mVehicle.Simulator().SetResponsePending(0x1002, 5000ms);
    const unsigned sent = mVehicle.Simulator().DiagnosticMessages();
    auto outstanding =
        std::async(std::launch::async, [this] { return FailureOf("BrakeControl", kReadVin); });
    // Torn down once the request is with the entity: a request must not start on a network
    // whose tear-down has begun.
    ASSERT_TRUE(mVehicle.AwaitDiagnosticMessages(sent + 1));
    const auto started = std::chrono::steady_clock::now();
    mpSession->TearDown();
    // The result comes from the other thread, so the measured time covers the end of the request
    // as well as the tear-down.
    const VFailure failure = outstanding.get();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(ERequestFailure::eEnded, failure.mFailure);
    EXPECT_EQ("DoIP gateway Vehicle_DoIP: the network was stopped", failure.mMessage);
}

TEST_F(DoIpRequestTest, TheConfigurationsGatewayServesWhenTheHostGivesNone)
{
    mVehicle.SetComParam("Vehicle_DoIP", "DoIpGateway", mVehicle.Gateway());
    Open("");
    EXPECT_EQ(1u, Request("EngineControl", kReadVin).size());
}

TEST_F(DoIpRequestTest, TheGatewayIsFoundByVehicleIdentificationAtTheAddressGiven)
{
    // The gateway parameter is emptied so that the identification is used. That goes to the
    // simulator's UDP port, while the connection needs the TCP port, which is given separately.
    mVehicle.SetComParam("Vehicle_DoIP", "DoIpGateway", "");
    mVehicle.SetComParam("Vehicle_DoIP", "DoIpVehicleIdentification",
                         "127.0.0.1:" + std::to_string(mVehicle.Simulator().UdpPort()));
    mVehicle.SetComParam("Vehicle_DoIP", "DoIpGatewayPort",
                         std::to_string(mVehicle.Simulator().TcpPort()));
    Open("");
    EXPECT_EQ(1u, Request("EngineControl", kReadVin).size());
}

TEST_F(DoIpRequestTest, NoEntityAnsweringTheVehicleIdentificationFailsTheSetUp)
{
    // The address is a loopback port that is not in use, so the search ends with no entity found.
    const std::string silent = "127.0.0.1:" + std::to_string(UnusedLoopbackPort());
    mVehicle.SetComParam("Vehicle_DoIP", "DoIpGateway", "");
    mVehicle.SetComParam("Vehicle_DoIP", "DoIpVehicleIdentification", silent);
    EXPECT_THAT(SetUpFailure(""), HasSubstr("DoIP gateway Vehicle_DoIP: 0 DoIP entities answered "
                                            "the vehicle identification request to " +
                                            silent));
}

TEST_F(DoIpRequestTest, AGatewayThatIsNotThereFailsTheSetUpNamingItsEndpoint)
{
    const std::string gateway = "127.0.0.1:" + std::to_string(UnusedLoopbackPort());
    // The connection is made during the set-up, so the error appears there and not at the first
    // request.
    const std::string failure = SetUpFailure(gateway);
    EXPECT_THAT(failure, HasSubstr("DoIP gateway Vehicle_DoIP: DoIP entity " + gateway));
    EXPECT_THAT(failure, HasSubstr("connection refused"));
}

TEST_F(DoIpRequestTest, NoEndpointAnywhereFailsTheSetUpSayingWhereOneIsGiven)
{
    mVehicle.SetComParam("Vehicle_DoIP", "DoIpGateway", "");
    EXPECT_EQ("DoIP gateway Vehicle_DoIP: no DoIP entity to connect to: give its HOST:PORT to the "
              "builder or as the bus-system parameter DoIpGateway, or the address to identify it "
              "at as DoIpVehicleIdentification",
              SetUpFailure(""));
}

TEST_F(DoIpRequestTest, ATesterAddressTheGatewayRefusesFailsTheSetUpWithTheActivationCode)
{
    // The tester address is presented when the connection is activated, so a refusal by the
    // gateway already stops the set-up.
    mVehicle.SetComParam("Vehicle_DoIP", "CP_DoIPLogicalTesterAddress", "0x0100");
    EXPECT_THAT(SetUpFailure(mVehicle.Gateway()), HasSubstr("unknown source address"));
}

// Against an entity that plays a script, for what the simulator never does.
class DoIpRequestScriptedEntityTest : public DoIpRequestTest
{
protected:
    // This overload hides both Open functions of the base class, so the call names the base
    // explicitly.
    void Open(VScriptedEntity& entity) { DoIpRequestTest::Open(entity.Endpoint().ToString()); }

    // A script that waits for the tester to close ends here, not at its wait's end.
    void Close()
    {
        // A test's entity is a local and is destroyed before the fixture's destructor runs, so the
        // connection has to be closed within the test. Emptying the pointer keeps the destructor
        // from tearing down again.
        mpSession->TearDown();
        mpSession.reset();
    }
};

const std::uint16_t kTester = 0x0E80;
const std::uint16_t kEngine = 0x1001;
const std::uint16_t kBrake = 0x1002;

const DoIp::VBytes kVinBytes(kVinResponse.begin(), kVinResponse.end());

TEST_F(DoIpRequestScriptedEntityTest, AnEntityClosingMidFrameEndsTheRequestWithTheCause)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            // 0x10 is the response code for a successful routing activation; the set-up needs it
            // before requests can be sent.
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic())
                return;
            peer.Send(AckFrame(kEngine, kTester));
            const DoIp::VBytes response = DiagnosticFrame(kEngine, kTester, kVinBytes);
            // A DoIP header takes 8 bytes, so these 10 hold the header and two bytes of the
            // payload it announces.
            peer.Send(DoIp::VBytes(response.begin(), response.begin() + 10));
            peer.Close();
        });
    Open(entity);
    const VFailure failure = FailureOf("EngineControl", kReadVin);
    EXPECT_EQ(ERequestFailure::eUnreachable, failure.mFailure);
    EXPECT_THAT(failure.mMessage, HasSubstr("in the middle of a frame"));
    // The closed connection was shared by the ECUs, so a request to another one fails too.
    EXPECT_EQ(ERequestFailure::eUnreachable, FailureOf("BrakeControl", kReadVin).mFailure);
}

TEST_F(DoIpRequestScriptedEntityTest, ResponsesOfTwoEcusInterleavedEachReachTheirRequest)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            std::vector<std::uint16_t> targets;
            // Both requests are read and acknowledged before either is answered, so the two are
            // outstanding at the same time.
            for (int message = 0; message < 2; ++message)
                if (const auto diagnostic = peer.ReadDiagnostic())
                {
                    targets.push_back(diagnostic->mTargetAddress);
                    peer.Send(AckFrame(diagnostic->mTargetAddress, kTester));
                }
            // The later request's response first, and each with its own source.
            for (auto target = targets.rbegin(); target != targets.rend(); ++target)
            {
                DoIp::VBytes response = kVinBytes;
                // The last byte becomes the low byte of the source address, 0x01 for the engine
                // and 0x02 for the brakes, so a response given to the wrong request is noticed.
                response.back() = static_cast<std::uint8_t>(*target);
                peer.Send(DiagnosticFrame(*target, kTester, response));
            }
            peer.SeesClose();
        });
    // The first response waits for the second request, however late a loaded machine sends it.
    for (const char* ecu : {"EngineControl", "BrakeControl"})
        mVehicle.SetComParam(ecu, "CP_P2Max", "30000000");
    Open(entity);
    // Either request may reach the entity first. The script answers in reverse order of arrival,
    // so the checks hold both ways.
    auto engine =
        std::async(std::launch::async, [this] { return Request("EngineControl", kReadVin); });
    const std::vector<VDiagResponse> brake = Request("BrakeControl", kReadVin);
    const std::vector<VDiagResponse> engineResponses = engine.get();
    ASSERT_EQ(1u, brake.size());
    ASSERT_EQ(1u, engineResponses.size());
    EXPECT_EQ(static_cast<unsigned char>(kBrake), brake[0].mBytes.back());
    EXPECT_EQ(static_cast<unsigned char>(kEngine), engineResponses[0].mBytes.back());
    Close();
}

TEST_F(DoIpRequestScriptedEntityTest, AResponseFromAnotherSourceAddressIsNotTheAnswer)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic())
                return;
            peer.Send(AckFrame(kEngine, kTester));
            // This negative response fits the service requested and arrives first, so only its
            // source address 0x1005 shows that it is not the answer.
            peer.Send(DiagnosticFrame(0x1005, kTester, {0x7F, 0x22, 0x31}));
            peer.Send(DiagnosticFrame(kEngine, kTester, kVinBytes));
            peer.SeesClose();
        });
    Open(entity);
    const std::vector<VDiagResponse> responses = Request("EngineControl", kReadVin);
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(kVinResponse, responses[0].mBytes);
    Close();
}

} // namespace
