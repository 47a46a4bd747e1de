// The DoIP module's parameters and its reports, through a network set up with the DoIP builder,
// against scripted entities on 127.0.0.1.
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DoIpTestSupport.h"
#include "DoIpVehicle.h"
#include "NetworkRequest.h"
#include "NetworkSession.h"
#include "Request/VRequestError.h"
#include "ScriptedEntity.h"
#include "TestSeams.h"
#include "TraceLog.h"
#include "Utility/VException.h"

using namespace std::chrono_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

namespace
{

const DoIp::VBytes kReadVin = {0x22, 0xF1, 0x90};
const DoIp::VBytes kVinAnswer = {0x62, 0xF1, 0x90, 'W'};
const char kBus[] = "Vehicle_DoIP";

// Each trace record with the thread that wrote it.
struct VRecord
{
    std::thread::id mThread;
    std::string mText;
};

class DoIpNetwork : public testing::Test
{
protected:
    ~DoIpNetwork() override { Close(); }

    void Open(const DoIp::VEndpoint& gateway)
    {
        mpSession = MakeNetworkSession(EBuilderKind::eDoIp, "", gateway.ToString());
        mpNetwork = &mpSession->SetUp(mVehicle.Config());
    }

    std::vector<VDiagResponse> Request(const std::string& target, const DoIp::VBytes& bytes)
    {
        return SendRequest(*mpNetwork, target, bytes, 0);
    }

    // The message of the library's exception the step ended with; a step that did not fail is
    // the test's failure.
    template <typename TStep> static std::string FailureOf(const char* pStep, TStep step)
    {
        try
        {
            step();
        }
        catch (const VException& exception)
        {
            return exception.GetMessage().c_str();
        }
        ADD_FAILURE() << pStep << " did not fail";
        return "";
    }

    std::string SetUpFailure(const DoIp::VEndpoint& gateway)
    {
        return FailureOf("set-up", [&] { Open(gateway); });
    }

    std::string EngineRequestFailure()
    {
        return FailureOf("the request", [this] { Request("EngineControl", kReadVin); });
    }

    // Sets the network up against an entity that only activates routing, and gives the
    // activation request it got.
    DoIp::VFrame ActivationRequestSeen()
    {
        VScriptedEntity entity(
            [](VScriptedPeer& peer)
            {
                peer.AnswerActivation(0x10);
                peer.SeesClose();
            });
        Open(entity.Endpoint());
        Close();
        entity.Join();
        const auto received = entity.Received();
        EXPECT_EQ(received.size(), 1u);
        return received.empty() ? DoIp::VFrame{} : received[0];
    }

    // A script that waits for the tester to close ends here, not at its wait's end.
    void Close()
    {
        if (!mpSession)
            return;
        mpSession->TearDown();
        mpSession.reset();
    }

    std::vector<VRecord> Records()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRecords;
    }

    VScopedComModuleDirectory mModuleDirectory{HARWICK_MODULE_DIRECTORY};
    std::mutex mMutex;
    std::vector<VRecord> mRecords;
    VTraceLog mLog{[this](const char*, unsigned long, unsigned long, VLevel, const char* pText)
                   {
                       std::lock_guard<std::mutex> lock(mMutex);
                       mRecords.push_back({std::this_thread::get_id(), pText});
                   }};
    VDoIpVehicle mVehicle;
    std::unique_ptr<INetworkSession> mpSession;
    HarwickManager::INetworkHandle* mpNetwork = nullptr;
};

// Acknowledges the diagnostic message just read and answers it with response from responseSource.
void AnswerRequestRead(VScriptedPeer& peer, std::uint16_t responseSource = kEngine,
                       const DoIp::VBytes& response = kVinAnswer)
{
    peer.Send(AckFrame(kEngine, kTester));
    peer.Send(DiagnosticFrame(responseSource, kTester, response));
}

// Reads one diagnostic message and answers it with response from responseSource, after the
// engine's acknowledgement.
void AnswerOneRequest(VScriptedPeer& peer, std::uint16_t responseSource = kEngine,
                      const DoIp::VBytes& response = kVinAnswer)
{
    if (peer.ReadDiagnostic())
        AnswerRequestRead(peer, responseSource, response);
}

} // namespace

TEST_F(DoIpNetwork, FaultsSeenByTheConnectionAreLoggedOnTheHostsThread)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            peer.Send(DoIp::EncodeFrame(0x5A5A, {1, 2, 3}));
            // The tester's generic header NACK of it and the request race each other.
            for (int frame = 0; frame < 2; ++frame)
            {
                const std::optional<DoIp::VFrame> seen = peer.ReadFrame();
                if (!seen)
                    return;
                if (seen->mPayloadType ==
                    static_cast<std::uint16_t>(DoIp::EPayloadType::eDiagnosticMessage))
                    AnswerRequestRead(peer);
            }
            peer.SeesClose();
        });
    // The acknowledgement waits only as an upper bound, one a loaded machine under Wine may pass.
    mVehicle.SetComParam("EngineControl", "CP_DoIPDiagnosticAckTimeout", "30000000");
    Open(entity.Endpoint());
    ASSERT_EQ(Request("EngineControl", kReadVin).size(), 1u);
    Close();
    std::vector<std::string> faults;
    for (const VRecord& record : Records())
    {
        if (record.mText.find("type 0x5A5A") == std::string::npos)
            continue;
        faults.push_back(record.mText);
        EXPECT_EQ(record.mThread, std::this_thread::get_id()) << record.mText;
    }
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_THAT(faults[0], HasSubstr("DoIP gateway Vehicle_DoIP: DoIP entity 127.0.0.1:"));
}

TEST_F(DoIpNetwork, SpeaksTheProtocolVersionItIsGiven)
{
    mVehicle.SetComParam(kBus, "DoIpProtocolVersion", "3");
    EXPECT_EQ(ActivationRequestSeen().mVersion, 0x03);
}

TEST_F(DoIpNetwork, AProtocolVersionItDoesNotSpeakFailsTheSetUp)
{
    mVehicle.SetComParam(kBus, "DoIpProtocolVersion", "4");
    EXPECT_THAT(SetUpFailure({"127.0.0.1", UnusedLoopbackPort()}),
                HasSubstr("DoIpProtocolVersion 4 is no protocol version this tester speaks; "
                          "expected 2 (ISO 13400-2:2012) or 3 (ISO 13400-2:2019)"));
}

TEST_F(DoIpNetwork, ActivatesRoutingWithTheActivationTypeAndOemDataItIsGiven)
{
    mVehicle.SetComParam(kBus, "DoIpActivationType", "0xE0");
    mVehicle.SetComParam(kBus, "DoIpActivationOemData", "0x01020304");
    EXPECT_THAT(ActivationRequestSeen().mPayload,
                ElementsAre(0x0E, 0x80, 0xE0, 0, 0, 0, 0, 1, 2, 3, 4));
}

TEST_F(DoIpNetwork, WaitsForTheRoutingActivationAsLongAsItIsTold)
{
    mVehicle.SetComParam(kBus, "CP_DoIPRoutingActivationTimeout", "100000");
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.ReadFrame();
            peer.SeesClose();
        });
    EXPECT_THAT(SetUpFailure(entity.Endpoint()),
                HasSubstr("no routing activation response within 100 ms"));
}

TEST_F(DoIpNetwork, TriesTheGatewayAgainAsOftenAsItIsTold)
{
    mVehicle.SetComParam(kBus, "CP_DoIPNumberOfRetries", "2");
    mVehicle.SetComParam(kBus, "CP_DoIPRetryPeriod", "1000");
    VClosingListener gateway;
    // The cause is the close, seen by the read or by the send of the activation request.
    EXPECT_THAT(SetUpFailure(gateway.Endpoint()), HasSubstr("(attempt 3 of 3)"));
    EXPECT_EQ(gateway.AwaitAccepted(3), 3u);
}

TEST_F(DoIpNetwork, WaitsForTheAcknowledgementAsLongAsTheEcuSays)
{
    mVehicle.SetComParam("EngineControl", "CP_DoIPDiagnosticAckTimeout", "100000");
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            peer.ReadDiagnostic();
            peer.SeesClose();
        });
    Open(entity.Endpoint());
    EXPECT_THAT(EngineRequestFailure(),
                HasSubstr("no acknowledgement of the diagnostic message to 0x1001 within 100 ms"));
    Close();
}

// The entity answers before it acknowledges: the request fails saying so, and that answer is not
// taken for the next request's.
TEST_F(DoIpNetwork, AResponseBeforeItsAcknowledgementFailsTheRequestSayingSo)
{
    // Long enough for the answer sent at once to come first on a loaded machine.
    mVehicle.SetComParam("EngineControl", "CP_DoIPDiagnosticAckTimeout", "3000000");
    const DoIp::VBytes secondAnswer = {0x62, 0xF1, 0x90, 'X'};
    VScriptedEntity entity(
        [&](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic())
                return;
            peer.Send(DiagnosticFrame(kEngine, kTester, kVinAnswer));
            AnswerOneRequest(peer, kEngine, secondAnswer);
            peer.SeesClose();
        });
    Open(entity.Endpoint());
    EXPECT_THAT(EngineRequestFailure(),
                AllOf(HasSubstr("no acknowledgement of the diagnostic message to 0x1001 within "
                                "3000 ms"),
                      HasSubstr("; ECU 0x1001 sent a diagnostic message (0x62 0xF1 0x90 0x57) "
                                "without acknowledging the request first")));
    const std::vector<VDiagResponse> responses = Request("EngineControl", kReadVin);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].mBytes, secondAnswer);
    Close();
}

// The secondary address as a parameter of its own, or in the ECU's entry of the table ODX data
// gives it in.
class DoIpSecondaryAddress : public DoIpNetwork,
                             public testing::WithParamInterface<std::pair<std::string, std::string>>
{
};

TEST_P(DoIpSecondaryAddress, AResponseFromItIsTheEcus)
{
    mVehicle.SetComParam("EngineControl", GetParam().first, GetParam().second);
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            AnswerOneRequest(peer, 0x1101);
            peer.SeesClose();
        });
    Open(entity.Endpoint());
    const auto responses = Request("EngineControl", kReadVin);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].mEcu, "EngineControl");
    Close();
}

// One network takes a stream of frames it refuses while another is set up and torn down: only the
// host's thread writes to the trace log.
TEST_F(DoIpNetwork, FaultsOfOneNetworkStayOutOfAnothersSetUp)
{
    std::promise<void> refused;
    std::promise<void> done;
    std::future<void> doneFuture = done.get_future();
    VScriptedEntity entity(
        [&](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            // The tester's NACK shows it has the first frame: one fault at least is there to log,
            // however late this thread runs.
            peer.Send(DoIp::EncodeFrame(0x5A5A, {1, 2, 3}));
            peer.ReadFrame();
            refused.set_value();
            while (doneFuture.wait_for(1ms) != std::future_status::ready)
                peer.Send(DoIp::EncodeFrame(0x5A5A, {1, 2, 3}));
        },
        10s);
    Open(entity.Endpoint());
    refused.get_future().wait();
    for (int round = 0; round < 5; ++round)
    {
        std::unique_ptr<INetworkSession> other =
            MakeNetworkSession(EBuilderKind::eDoIp, "", mVehicle.Gateway());
        other->SetUp(mVehicle.Config());
        other->TearDown();
    }
    done.set_value();
    Close();
    entity.Join();
    std::size_t faults = 0;
    for (const VRecord& record : Records())
    {
        EXPECT_EQ(record.mThread, std::this_thread::get_id()) << record.mText;
        faults += record.mText.find("type 0x5A5A") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(faults, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Given, DoIpSecondaryAddress,
    testing::Values(std::make_pair(std::string("CP_DoIPSecondaryLogicalECUResponseAddress"),
                                   std::string("0x1101")),
                    std::make_pair(std::string("CP_UniqueRespIdTable"),
                                   std::string("{CP_DoIPLogicalEcuAddress=4098,"
                                               "CP_DoIPSecondaryLogicalECUResponseAddress=4354}"
                                               "{CP_DoIPLogicalEcuAddress=4097,"
                                               "CP_DoIPSecondaryLogicalECUResponseAddress=4353,"
                                               "CP_ECULayerShortName=EngineControl}"))),
    [](const testing::TestParamInfo<std::pair<std::string, std::string>>& given)
    { return given.param.first; });

TEST_F(DoIpNetwork, AResponseAboveTheSizeLimitIsNamedInTheFailure)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            DoIp::VBytes huge(70000, 0x00);
            huge[0] = 0x62;
            peer.AnswerActivation(0x10);
            AnswerOneRequest(peer, kEngine, huge);
            peer.SeesClose();
        });
    Open(entity.Endpoint());
    EXPECT_THAT(EngineRequestFailure(),
                HasSubstr("; a response came with 70004 payload bytes and was refused, above the "
                          "limit of 65536"));
    Close();
}

const DoIp::VBytes kReadSerial = {0x22, 0xF1, 0x8C};
const DoIp::VBytes kSerialAnswer = {0x62, 0xF1, 0x8C, '7'};
// Another service than the lost request's, whose late answer a request of its own service awaits.
const DoIp::VBytes kTesterPresent = {0x3E, 0x00};
const DoIp::VBytes kTesterPresentAnswer = {0x7E, 0x00};

// The UDS bytes of every diagnostic message an entity read, in order.
std::vector<DoIp::VBytes> DiagnosticMessagesOf(const VScriptedEntity& entity)
{
    std::vector<DoIp::VBytes> messages;
    for (const DoIp::VFrame& frame : entity.Received())
        if (frame.mPayloadType ==
            static_cast<std::uint16_t>(DoIp::EPayloadType::eDiagnosticMessage))
            messages.push_back(DoIp::DecodeDiagnosticMessage(frame.mPayload)->mUserData);
    return messages;
}

// The entity closes the connection with a request on its way, before acknowledging it or after.
class DoIpLostConnection : public DoIpNetwork, public testing::WithParamInterface<bool>
{
};

TEST_P(DoIpLostConnection, FailsTheRequestOnItsWayOnceAndTheNextOneConnectsAgain)
{
    const bool bAcknowledged = GetParam();
    // Repeats of a message the entity could not take must not cover one that may have reached it.
    mVehicle.SetComParam("EngineControl", "CP_RepeatReqCountTrans", "2");
    VScriptedEntity entity(
        [bAcknowledged](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic())
                return;
            if (bAcknowledged)
                peer.Send(AckFrame(kEngine, kTester));
            if (!peer.AcceptNext())
                return;
            peer.AnswerActivation(0x10);
            AnswerOneRequest(peer, kEngine, kTesterPresentAnswer);
            peer.SeesClose();
        });
    Open(entity.Endpoint());
    EXPECT_THAT(EngineRequestFailure(), HasSubstr("the entity closed the connection"));
    const std::vector<VDiagResponse> responses = Request("EngineControl", kTesterPresent);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].mBytes, kTesterPresentAnswer);
    Close();
    entity.Join();
    EXPECT_THAT(DiagnosticMessagesOf(entity), ElementsAre(kReadVin, kTesterPresent));
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterTheAcknowledgement, DoIpLostConnection,
                         testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& given)
                         { return given.param ? "Acknowledged" : "NotAcknowledged"; });

// Callers that find the connection lost at once share one new connection: a second one would
// never be answered by this entity.
TEST_F(DoIpNetwork, CallersThatFindTheConnectionLostShareTheNewOne)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic() || !peer.AcceptNext())
                return;
            peer.AnswerActivation(0x10);
            for (int request = 0; request < 2; ++request)
            {
                const std::optional<DoIp::VDiagnosticMessage> message = peer.ReadDiagnostic();
                if (!message)
                    return;
                peer.Send(AckFrame(message->mTargetAddress, kTester));
                peer.Send(DiagnosticFrame(message->mTargetAddress, kTester, kSerialAnswer));
            }
            peer.SeesClose();
        });
    Open(entity.Endpoint());
    EngineRequestFailure();
    auto engine =
        std::async(std::launch::async, [this] { return Request("EngineControl", kReadSerial); });
    auto brake =
        std::async(std::launch::async, [this] { return Request("BrakeControl", kReadSerial); });
    EXPECT_EQ(engine.get().size(), 1u);
    EXPECT_EQ(brake.get().size(), 1u);
    Close();
}

// The first try to connect again ends in the entity closing it: nothing was sent there, so the
// request that the second try carries is not failed by that loss.
TEST_F(DoIpNetwork, ALossWhileConnectingAgainLeavesTheRequestToTheNextTry)
{
    mVehicle.SetComParam(kBus, "CP_DoIPNumberOfRetries", "1");
    mVehicle.SetComParam(kBus, "CP_DoIPRetryPeriod", "1000");
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic() || !peer.AcceptNext() || !peer.ReadFrame() ||
                !peer.AcceptNext())
                return;
            peer.AnswerActivation(0x10);
            AnswerOneRequest(peer, kEngine, kTesterPresentAnswer);
            peer.SeesClose();
        });
    Open(entity.Endpoint());
    EngineRequestFailure();
    EXPECT_THAT(Request("EngineControl", kTesterPresent),
                ElementsAre(testing::Field(&VDiagResponse::mBytes, kTesterPresentAnswer)));
    Close();
}

// The kind and message a request with its own timeout ends with.
std::pair<ERequestFailure, std::string>
BoundedRequestFailure(HarwickManager::INetworkHandle& network, const char* pTarget,
                      unsigned timeoutMs)
{
    try
    {
        SendRequest(network, pTarget, kTesterPresent, timeoutMs);
    }
    catch (const VRequestError& error)
    {
        return {error.GetFailure(), error.GetMessage().c_str()};
    }
    ADD_FAILURE() << "the request to " << pTarget << " did not fail";
    return {ERequestFailure::eBadRequest, ""};
}

// An entity that cannot be reached again: the tries end with the last one's cause, or with the
// request's timeout before a try that would begin after it (a hundred tries a second apart would
// keep the caller a hundred seconds).
struct VUnreachableCase
{
    const char* mName;
    const char* mRetries;
    const char* mRetryPeriodUs;
    unsigned mTimeoutMs;
    ERequestFailure mFailure;
    const char* mEnd;
};

// By its name, so that the test's name is the same in every build.
void PrintTo(const VUnreachableCase& given, std::ostream* pOut)
{
    *pOut << given.mName;
}

class DoIpUnreachableAgain : public DoIpNetwork,
                             public testing::WithParamInterface<VUnreachableCase>
{
};

TEST_P(DoIpUnreachableAgain, TheRequestFailsNamingTheCause)
{
    const VUnreachableCase& given = GetParam();
    mVehicle.SetComParam(kBus, "CP_DoIPNumberOfRetries", given.mRetries);
    mVehicle.SetComParam(kBus, "CP_DoIPRetryPeriod", given.mRetryPeriodUs);
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            peer.Close();
        });
    Open(entity.Endpoint());
    entity.Join();
    // The first request may still find the loss on its way; the next one connects again.
    BoundedRequestFailure(*mpNetwork, "EngineControl", given.mTimeoutMs);
    const auto [failure, message] =
        BoundedRequestFailure(*mpNetwork, "BrakeControl", given.mTimeoutMs);
    EXPECT_EQ(failure, given.mFailure);
    EXPECT_THAT(message, AllOf(HasSubstr("connecting again after the connection was lost: DoIP "
                                         "entity"),
                               HasSubstr("cannot connect"), HasSubstr(given.mEnd)));
    Close();
}

INSTANTIATE_TEST_SUITE_P(
    Tries, DoIpUnreachableAgain,
    testing::Values(VUnreachableCase{"AllFail", "1", "1000", 0, ERequestFailure::eUnreachable,
                                     "(attempt 2 of 2)"},
                    VUnreachableCase{"TheRequestsTimeoutEndsThem", "100", "1000000", 300,
                                     ERequestFailure::eTimeout,
                                     "; the request's time ran out before attempt 2"}),
    [](const testing::TestParamInfo<VUnreachableCase>& given) { return given.param.mName; });

// A caller that finds another connecting again waits for it no longer than its own timeout, and
// the other's try, cut short by that one's timeout, is no failure the next caller takes over.
TEST_F(DoIpNetwork, ACallerWaitsForAnotherConnectingAgainWithinItsOwnTimeout)
{
    mVehicle.SetComParam(kBus, "CP_DoIPNumberOfRetries", "2");
    mVehicle.SetComParam(kBus, "CP_DoIPRetryPeriod", "1000000");
    std::promise<void> reconnecting;
    VScriptedEntity entity(
        [&reconnecting](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic() || !peer.AcceptNext())
                return;
            reconnecting.set_value();
            // The routing activation request, left unanswered.
            peer.ReadFrame();
            peer.SeesClose();
        },
        10s);
    Open(entity.Endpoint());
    EXPECT_THAT(BoundedRequestFailure(*mpNetwork, "EngineControl", 300).second,
                HasSubstr("the entity closed the connection"));
    auto first = std::async(std::launch::async, [this]
                            { return BoundedRequestFailure(*mpNetwork, "EngineControl", 2500); });
    reconnecting.get_future().wait();
    const auto [failure, message] = BoundedRequestFailure(*mpNetwork, "BrakeControl", 300);
    EXPECT_EQ(failure, ERequestFailure::eTimeout);
    EXPECT_THAT(message, HasSubstr("the request's time ran out while another request was "
                                   "connecting again after the connection was lost"));
    const auto [firstFailure, firstMessage] = first.get();
    EXPECT_EQ(firstFailure, ERequestFailure::eTimeout);
    EXPECT_THAT(firstMessage, AllOf(HasSubstr("no routing activation response"),
                                    HasSubstr("; the request's time ran out before attempt 2")));
    Close();
}
