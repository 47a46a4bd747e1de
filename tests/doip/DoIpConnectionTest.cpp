/*
 * Runs a DoIP tester connection against scripted entities and checks what the caller, the listener
 * and the entity each see. A test gives the entity a script that runs beside the test body: it
 * answers the routing activation, reads requests and sends the frames under test, while the body
 * calls the connection and turns a thrown failure into an optional error. Diagnostic messages,
 * faults and losses arrive through the recording listener; the frames the entity read are examined
 * after its script is joined. Where a script waits for the socket to close, the connection has to
 * end before the entity leaves scope.
 */
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DoIp/VDoIpConnection.h"
#include "DoIpTestSupport.h"
#include "RecordingListener.h"
#include "ScriptedEntity.h"

using namespace DoIp;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{

// The payload limit given to the connections under test. The length tests depend on it: kMax + 1
// is the smallest payload that has to be refused.
constexpr std::uint32_t kMax = 4096;
// What the tests wait for at most, where the wait is only an upper bound: ample for a loaded
// machine.
constexpr std::chrono::seconds kAmple{30};

const VBytes kReadVin{0x22, 0xF1, 0x90};

// Builds the header of a frame whose length field need not match what follows, which EncodeFrame
// cannot do as it takes the length from the payload. An empty payload leaves just the 8 header
// bytes, and bytes 4 to 7 are then overwritten, highest byte first: a length of 4097 (0x1001)
// becomes 00 00 10 01. The caller appends payload bytes itself, or leaves them out on purpose.
VBytes HeaderOnly(std::uint8_t version, std::uint16_t type, std::uint32_t length)
{
    VBytes frame = EncodeFrame(type, {}, version);
    frame[4] = static_cast<std::uint8_t>(length >> 24);
    frame[5] = static_cast<std::uint8_t>(length >> 16);
    frame[6] = static_cast<std::uint8_t>(length >> 8);
    frame[7] = static_cast<std::uint8_t>(length);
    return frame;
}

// Compares the whole payload, so a NACK with the right code but additional bytes does not pass.
bool IsGenericNack(const VFrame& frame, std::uint8_t code)
{
    return frame.mPayloadType == 0x0000 && frame.mPayload == VBytes{code};
}

class DoIpConnection : public ::testing::Test
{
protected:
    // Connects to the scripted entity and activates routing; the script answers the activation.
    void Open(VScriptedEntity& rEntity)
    {
        // Neither call is wrapped in ErrorOf, so a failure here leaves as an exception and fails
        // the test at once. The script has to begin by answering the activation, or the second
        // call waits out its limit.
        mConnection.Connect(rEntity.Endpoint(), kAmple);
        mConnection.ActivateRouting(kTester, kAmple);
    }

    // Returns an empty optional once the message is acknowledged; the ECU's response is not
    // awaited here and comes through the listener. Tests that expect a failure dereference the
    // result directly, which holds only while the send does fail.
    std::optional<VDoIpError> Send(std::uint16_t target, const VBytes& userData = kReadVin)
    {
        return ErrorOf([&] { mConnection.SendDiagnostic(target, userData, kAmple); });
    }

    // Declared before the connection, which keeps a pointer to it: members are destroyed in
    // reverse order, so the listener is still there while the connection shuts down.
    VRecordingListener mListener;
    VDoIpConnection mConnection{&mListener, VConnectionSettings{kMax, kProtocolVersion2012}};
};

#ifdef __linux__
// What /proc tells of each thread of this process, by its id: how often it went to sleep, and
// whether it sleeps now.
struct VThreadSleeps
{
    // Voluntary context switches, summed up by the kernel since the thread began. A thread that
    // wakes and goes back to waiting raises the count, so two equal readings mean that it slept
    // through.
    long mSleeps = 0;
    // Starts as false so that a thread which ends between the directory listing and the reading of
    // its status counts as awake, and the caller looks again.
    bool mbAsleep = false;
};

// Reads one entry per thread from the kernel's task directory, keyed by thread id. The threads run
// on meanwhile, so the result is a series of separate readings and not one common moment.
std::map<std::string, VThreadSleeps> ThreadSleeps()
{
    std::map<std::string, VThreadSleeps> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        VThreadSleeps& thread = threads[task.path().filename().string()];
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
        {
            // The state letter is the first thing after the label and blanks. In "State:", a tab
            // and "S (sleeping)", the first non-blank and the first 'S' are both at index 7, so
            // the thread sleeps; with "R (running)" no 'S' is found and the two positions differ.
            if (line.rfind("State:", 0) == 0)
                thread.mbAsleep = line.find_first_not_of(" \t", 6) == line.find('S', 6);
            // Matching at position 0 keeps out the line "nonvoluntary_ctxt_switches:", which
            // contains the same words. The label is 24 characters long, and stol skips the blanks
            // that follow it.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                thread.mSleeps = std::stol(line.substr(24));
        }
    }
    return threads;
}

// The sleeps so far of the threads that are not among those, in all, once all of them sleep.
std::optional<long> SleepsOnceAsleep(const std::map<std::string, VThreadSleeps>& others)
{
    // Looks up to 1000 times with 10 ms between looks, thus for about 10 s at least, before giving
    // up with an empty result. The sum starts afresh with each look, so a count taken while some
    // thread was still running is dropped. With no threads beyond the given ones the result is 0
    // at once.
    for (int look = 0; look < 1000; ++look)
    {
        long sleeps = 0;
        bool bAllAsleep = true;
        for (const auto& thread : ThreadSleeps())
            if (others.count(thread.first) == 0)
            {
                bAllAsleep = bAllAsleep && thread.second.mbAsleep;
                sleeps += thread.second.mSleeps;
            }
        if (bAllAsleep)
            return sleeps;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}
#endif

} // namespace

TEST_F(DoIpConnection, ToAPortNobodyListensOnIsRefusedByName)
{
    const VEndpoint endpoint{"127.0.0.1", UnusedLoopbackPort()};
    const auto error = ErrorOf([&] { mConnection.Connect(endpoint, 2s); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eConnectionRefused);
    // The text has to carry the address as well as the reason, so that a user with several
    // entities can tell which of them refused.
    EXPECT_THAT(error->what(), HasSubstr(endpoint.ToString()));
    EXPECT_THAT(error->what(), HasSubstr("connection refused"));
    EXPECT_FALSE(mConnection.IsOpen());
}

// The listener leaves the connection attempt pending, so neither success nor refusal ends it and
// the caller's own 200 ms have to. The text repeats that limit.
TEST_F(DoIpConnection, ToAListenerThatNeverAcceptsTimesOut)
{
    VFullListener listener;
    const auto start = std::chrono::steady_clock::now();
    const auto error = ErrorOf([&] { mConnection.Connect(listener.Endpoint(), 200ms); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eTimeout);
    EXPECT_THAT(error->what(), HasSubstr("no connection within 200 ms"));
    // Well before the system gives up on the connection by itself, however loaded the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, kAmple);
    EXPECT_FALSE(mConnection.IsOpen());
}

// The top-level name "invalid" is reserved and never resolves, so this needs no particular
// network. The kind of the error is left open; what counts is that the text names host and port.
TEST_F(DoIpConnection, ToAHostNobodyKnowsFailsToResolve)
{
    const auto error = ErrorOf([&] { mConnection.Connect({"no-such-host.invalid", 13400}, 2s); });
    ASSERT_TRUE(error);
    EXPECT_THAT(error->what(), HasSubstr("no-such-host.invalid:13400"));
}

TEST_F(DoIpConnection, ActivatesRoutingWithTheTesterAddress)
{
    VScriptedEntity entity([](VScriptedPeer& peer) { peer.AnswerActivation(0x10, 0x1000); });
    mConnection.Connect(entity.Endpoint(), kAmple);
    const VRoutingActivation activation = mConnection.ActivateRouting(kTester, kAmple);
    EXPECT_EQ(activation.mEntityAddress, 0x1000);
    // Joining first makes sure that the script has finished reading before its record of frames is
    // examined.
    entity.Join();
    const auto received = entity.Received();
    ASSERT_EQ(received.size(), 1u);
    // Seven bytes: the tester address 0x0E80, the default activation type 0x00 and four reserved
    // zeros. The optional OEM bytes are absent, not sent as zeros; with them the payload grows to
    // eleven, as SendsTheActivationTypeAndOemBytes shows.
    EXPECT_THAT(received[0].mPayload, ElementsAre(0x0E, 0x80, 0x00, 0, 0, 0, 0));
}

class DoIpActivationDenied : public DoIpConnection, public ::testing::WithParamInterface<int>
{
};

// Runs once per denial code. Besides the kind, code and name in the error, it checks the state
// left behind: a denied connection refuses diagnostics with eNotActivated, which is distinct from
// the eClosed of a connection that was never opened or was closed by its user.
TEST_P(DoIpActivationDenied, NamesTheResponseCode)
{
    const auto code = static_cast<std::uint8_t>(GetParam());
    VScriptedEntity entity(
        [code](VScriptedPeer& peer)
        {
            peer.AnswerActivation(code);
            peer.SeesClose();
        });
    mConnection.Connect(entity.Endpoint(), kAmple);
    const auto error = ErrorOf([&] { mConnection.ActivateRouting(kTester, kAmple); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eActivationDenied);
    EXPECT_EQ(error->Code(), code);
    EXPECT_THAT(error->what(), HasSubstr("denied: " + RoutingActivationCodeName(code)));
    EXPECT_EQ(Send(kEngine)->Kind(), EDoIpError::eNotActivated);
    // The script is still waiting to see the socket close, so this call is what lets it finish
    // before the entity is destroyed.
    mConnection.Close();
}

INSTANTIATE_TEST_SUITE_P(Codes, DoIpActivationDenied,
                         ::testing::Values(0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07));

// Builds an activation response from entity 0x1000 with a free choice of tester address and code,
// for scripts that have to send a second response or name the wrong tester.
VBytes ActivationResponseFrame(std::uint16_t tester, std::uint8_t code,
                               std::uint8_t version = kProtocolVersion2012)
{
    return EncodeFrame(EPayloadType::eRoutingActivationResponse,
                       Encode(VRoutingActivationResponse{tester, 0x1000, code, {}}), version);
}

TEST_F(DoIpConnection, ConfirmationRequiredWaitsForTheFinalResponse)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            if (!peer.ReadFrame())
                return;
            // Code 0x11 says that the entity wants a confirmation first, so it is neither success
            // nor denial. ActivateRouting has to go on waiting after it and return the later 0x10.
            peer.Send(ActivationResponseFrame(kTester, 0x11));
            // Gives the tester time to handle the interim response by itself, so that the final
            // one normally meets a caller that has already gone back to waiting.
            std::this_thread::sleep_for(20ms);
            peer.Send(ActivationResponseFrame(kTester, 0x10));
            peer.SeesClose();
        });
    mConnection.Connect(entity.Endpoint(), kAmple);
    VRoutingActivation activation;
    const auto error = ErrorOf([&] { activation = mConnection.ActivateRouting(kTester, kAmple); });
    // Closing comes before the first ASSERT because a failed ASSERT returns from the test at once,
    // which would leave the script waiting for a close that nobody makes. The same order is used
    // in other tests whose scripts end with SeesClose.
    mConnection.Close();
    // The streamed text is evaluated only if the check fails, that is, when there is an error to
    // dereference.
    ASSERT_FALSE(error) << error->what();
    EXPECT_EQ(activation.mCode, 0x10);
}

// The interim 0x11 must not be lost when the wait runs out: the message has to tell an entity that
// asked for confirmation from one that did not answer, which ActivationUnansweredTimesOut covers.
TEST_F(DoIpConnection, ConfirmationRequiredWithoutFinalResponseTimesOutSayingSo)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            if (!peer.ReadFrame())
                return;
            peer.Send(ActivationResponseFrame(kTester, 0x11));
            peer.SeesClose();
        });
    mConnection.Connect(entity.Endpoint(), kAmple);
    const auto error = ErrorOf([&] { mConnection.ActivateRouting(kTester, 200ms); });
    mConnection.Close();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eTimeout);
    EXPECT_THAT(error->what(), HasSubstr("asked for confirmation (0x11"));
    EXPECT_THAT(error->what(), HasSubstr("no final response within 200 ms"));
}

// An activation response for tester 0x0E81 fails the call as a protocol violation instead of being
// passed over until the limit. Diagnostic traffic for another tester is treated differently:
// TrafficForAnotherTesterIsIgnored has it dropped without an error.
TEST_F(DoIpConnection, ActivationResponseForAnotherTesterIsRefused)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            if (!peer.ReadFrame())
                return;
            peer.Send(ActivationResponseFrame(0x0E81, 0x10));
            peer.SeesClose();
        });
    mConnection.Connect(entity.Endpoint(), kAmple);
    const auto error = ErrorOf([&] { mConnection.ActivateRouting(kTester, kAmple); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eProtocolViolation);
    EXPECT_THAT(error->what(), HasSubstr("names tester 0x0E81"));
    EXPECT_EQ(Send(kEngine)->Kind(), EDoIpError::eNotActivated);
    mConnection.Close();
}

TEST_F(DoIpConnection, SendsTheActivationTypeAndOemBytes)
{
    VScriptedEntity entity([](VScriptedPeer& peer) { peer.AnswerActivation(0x10); });
    mConnection.Connect(entity.Endpoint(), kAmple);
    mConnection.ActivateRouting(kTester, kAmple, 0xE0, std::array<std::uint8_t, 4>{1, 2, 3, 4});
    entity.Join();
    const auto received = entity.Received();
    ASSERT_EQ(received.size(), 1u);
    // The activation type 0xE0 takes the place of the default 0x00 in the third byte, and the four
    // OEM bytes follow the reserved zeros unchanged and in order.
    EXPECT_THAT(received[0].mPayload, ElementsAre(0x0E, 0x80, 0xE0, 0, 0, 0, 0, 1, 2, 3, 4));
}

TEST_F(DoIpConnection, EntityOfAnotherProtocolVersionIsNamedWithTheStep)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            if (!peer.ReadFrame())
                return;
            // The frame is a generic NACK but its header carries version 0x03. The expected error
            // is a protocol violation, not a header NACK, so the version has to be judged before
            // the content.
            peer.Send(EncodeFrame(EPayloadType::eGenericNack, {0x00}, 0x03));
            peer.SeesClose();
        });
    mConnection.Connect(entity.Endpoint(), kAmple);
    const auto error = ErrorOf([&] { mConnection.ActivateRouting(kTester, kAmple); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eProtocolViolation);
    EXPECT_THAT(error->what(),
                HasSubstr("routing activation of tester 0x0E80 (protocol version 0x02): "));
    EXPECT_THAT(error->what(),
                HasSubstr("the entity speaks protocol version 0x03, this connection 0x02"));
}

TEST_F(DoIpConnection, ActivationUnansweredTimesOut)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.ReadFrame();
            peer.SeesClose();
        });
    mConnection.Connect(entity.Endpoint(), kAmple);
    const auto error = ErrorOf([&] { mConnection.ActivateRouting(kTester, 100ms); });
    mConnection.Close();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eTimeout);
    EXPECT_THAT(error->what(), HasSubstr("no routing activation response within 100 ms"));
}

// An entity of protocol version 3 that ignores what the tester sends: each wait that runs out
// names its step and the version of what went unanswered.
class DoIpVersion3Silence : public ::testing::Test
{
protected:
    VRecordingListener mListener;
    // Differs from the connection of the other fixture in the protocol version alone, so the
    // version in the expected texts has to come from the settings and not from a fixed 0x02.
    VDoIpConnection mConnection{&mListener, VConnectionSettings{kMax, 0x03}};
};

TEST_F(DoIpVersion3Silence, ActivationTimeoutNamesTheStepAndTheVersion)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.ReadFrame();
            peer.SeesClose();
        });
    mConnection.Connect(entity.Endpoint(), 2s);
    const auto error = ErrorOf([&] { mConnection.ActivateRouting(kTester, 100ms); });
    mConnection.Close();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eTimeout);
    EXPECT_THAT(error->what(), HasSubstr("routing activation of tester 0x0E80 (protocol version "
                                         "0x03): no routing activation response within 100 ms"));
}

// Here the activation succeeds and the diagnostic message goes unanswered, so the text has to name
// the ECU, the limit of this one call and the version the message was sent with.
TEST_F(DoIpVersion3Silence, AcknowledgementTimeoutNamesTheVersion)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            peer.ReadDiagnostic();
            peer.SeesClose();
        });
    mConnection.Connect(entity.Endpoint(), 2s);
    mConnection.ActivateRouting(kTester, 2s);
    const auto error = ErrorOf([&] { mConnection.SendDiagnostic(kEngine, kReadVin, 100ms); });
    mConnection.Close();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eTimeout);
    EXPECT_THAT(error->what(), HasSubstr("no acknowledgement of the diagnostic message to 0x1001 "
                                         "within 100 ms (the message was of protocol version "
                                         "0x03)"));
}

// Shows the two ways back to the user: the acknowledgement ends the blocking send, and the
// response that follows goes to the listener with its source, target and user data separated.
TEST_F(DoIpConnection, DeliversTheResponseAfterTheAcknowledgement)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic())
                return;
            peer.Send(AckFrame(kEngine, kTester));
            peer.Send(DiagnosticFrame(kEngine, kTester, {0x62, 0xF1, 0x90, 'W'}));
        });
    Open(entity);
    EXPECT_FALSE(Send(kEngine));
    const auto messages = mListener.WaitForMessages(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].mSource, kEngine);
    EXPECT_EQ(messages[0].mTarget, kTester);
    EXPECT_THAT(messages[0].mUserData, ElementsAre(0x62, 0xF1, 0x90, 'W'));
    entity.Join();
    const auto received = entity.Received();
    ASSERT_EQ(received.size(), 2u);
    // The first frame received was the activation request. This second one holds source 0x0E80,
    // target 0x1001 and then the three bytes of the request.
    EXPECT_THAT(received[1].mPayload, ElementsAre(0x0E, 0x80, 0x10, 0x01, 0x22, 0xF1, 0x90));
}

class DoIpDiagnosticNack : public DoIpConnection, public ::testing::WithParamInterface<int>
{
};

// A diagnostic NACK has to end the waiting send with its own code and name. The script returns
// right after sending it, so the sender must get the refusal even though the entity's end of the
// connection goes away next.
TEST_P(DoIpDiagnosticNack, FailsTheSenderWithTheNamedCode)
{
    const auto code = static_cast<std::uint8_t>(GetParam());
    VScriptedEntity entity(
        [code](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (peer.ReadDiagnostic())
                peer.Send(NackFrame(kEngine, kTester, code));
        });
    Open(entity);
    const auto error = Send(kEngine);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eDiagnosticNack);
    EXPECT_EQ(error->Code(), code);
    EXPECT_THAT(error->what(), HasSubstr("to 0x1001 was refused: " + DiagnosticNackName(code)));
}

INSTANTIATE_TEST_SUITE_P(Codes, DoIpDiagnosticNack,
                         ::testing::Values(0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08));

// A header NACK does not say which message it refuses, yet it fails the waiting sender and is also
// reported to the listener as a fault. The connection survives it.
TEST_F(DoIpConnection, GenericHeaderNackFailsTheWaiterAndIsReported)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (peer.ReadDiagnostic())
                peer.Send(EncodeFrame(EPayloadType::eGenericNack, {0x01}));
            // Keeps the entity's end open until the tester closes. If the script returned here,
            // the check for an open connection below would race against the loss.
            peer.SeesClose();
        });
    Open(entity);
    const auto error = Send(kEngine);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eHeaderNack);
    EXPECT_EQ(error->Code(), 0x01);
    EXPECT_THAT(error->what(), HasSubstr("0x01 unknown payload type"));
    const auto faults = mListener.WaitForFaults(1);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].Kind(), EDoIpError::eHeaderNack);
    EXPECT_TRUE(mConnection.IsOpen());
    mConnection.Close();
}

// While a send to the engine waits, a NACK from the brake must not end it, although it names the
// right tester. The brake's diagnostic message is a different matter: it is for this tester and is
// delivered, ahead of the engine's.
TEST_F(DoIpConnection, AcknowledgementFromAnotherSourceAddressIsNotTheWaitersOne)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic())
                return;
            peer.Send(NackFrame(kBrake, kTester, 0x03));
            peer.Send(DiagnosticFrame(kBrake, kTester, {0x7F, 0x22, 0x11}));
            peer.Send(AckFrame(kEngine, kTester));
            peer.Send(DiagnosticFrame(kEngine, kTester, {0x62, 0xF1, 0x90}));
        });
    Open(entity);
    EXPECT_FALSE(Send(kEngine));
    EXPECT_THAT(Sources(mListener.WaitForMessages(2)), ElementsAre(kBrake, kEngine));
}

// Message 1's acknowledgement comes after its caller gave up, once message 2 to the same ECU is
// out: it must not be taken for message 2's, whether it echoes the message or not.
class DoIpLateAcknowledgement : public DoIpConnection, public ::testing::WithParamInterface<bool>
{
};

// Both requests are read before either is answered, so the first answer arrives when its sender
// has already timed out and the second sender is waiting. With echoed bytes the connection can
// match answers by content; without them it has to remember that an answer to the first message is
// still due and count the first arrival for that.
TEST_P(DoIpLateAcknowledgement, IsNotTakenForTheNextMessages)
{
    const bool echo = GetParam();
    // These requests differ in their last byte. That difference is essential: for identical
    // messages the opposite result is expected, as
    // LateAcknowledgementCountsForTheSameMessageSentAgain shows.
    const VBytes first{0x22, 0xF1, 0x90};
    const VBytes second{0x22, 0xF1, 0x8C};
    VScriptedEntity entity(
        [&](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic() || !peer.ReadDiagnostic())
                return;
            // The late answer is a NACK and the current one an ACK so that a mix-up shows: taken
            // for the second message, it would fail that send with code 0x06.
            peer.Send(NackFrame(kEngine, kTester, 0x06, echo ? first : VBytes{}));
            peer.Send(AckFrame(kEngine, kTester, echo ? second : VBytes{}));
            peer.SeesClose();
        });
    Open(entity);
    const auto timedOut = ErrorOf([&] { mConnection.SendDiagnostic(kEngine, first, 50ms); });
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->Kind(), EDoIpError::eTimeout);
    const auto error = ErrorOf([&] { mConnection.SendDiagnostic(kEngine, second, kAmple); });
    EXPECT_FALSE(error) << error->what();
    mConnection.Close();
}

INSTANTIATE_TEST_SUITE_P(Echo, DoIpLateAcknowledgement, ::testing::Bool());

// A message sent again after its acknowledgement did not come in time: the one acknowledgement
// that comes then is the repeat's.
TEST_F(DoIpConnection, LateAcknowledgementCountsForTheSameMessageSentAgain)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic() || !peer.ReadDiagnostic())
                return;
            // Two requests were read but one acknowledgement is sent. If it were written off
            // against the send that timed out, the repeat would find nothing left to end its wait.
            peer.Send(AckFrame(kEngine, kTester));
            peer.SeesClose();
        });
    Open(entity);
    const auto timedOut = ErrorOf([&] { mConnection.SendDiagnostic(kEngine, kReadVin, 50ms); });
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->Kind(), EDoIpError::eTimeout);
    const auto error = ErrorOf([&] { mConnection.SendDiagnostic(kEngine, kReadVin, kAmple); });
    EXPECT_FALSE(error) << error->what();
    mConnection.Close();
}

// The echo decides whether an answer belongs to the waiting message 22 F1 90. The NACK echoes 22
// F1 8C and is passed over; the ACK echoes 22 F1, which is just the beginning of the message, and
// is accepted. An echo may therefore be shorter than the request but must not contradict it.
TEST_F(DoIpConnection, AcknowledgementEchoingAnotherMessageIsNotTaken)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic())
                return;
            peer.Send(NackFrame(kEngine, kTester, 0x06, {0x22, 0xF1, 0x8C}));
            peer.Send(AckFrame(kEngine, kTester, {0x22, 0xF1}));
            peer.SeesClose();
        });
    Open(entity);
    const auto error = Send(kEngine);
    EXPECT_FALSE(error) << error->what();
    mConnection.Close();
}

TEST_F(DoIpConnection, TrafficForAnotherTesterIsIgnored)
{
    constexpr std::uint16_t kOtherTester = 0x0E81;
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic())
                return;
            // The frames for the other tester come first, so if the address were not checked this
            // NACK would fail the send, and the message ending in 'X' would be the first one
            // recorded.
            peer.Send(NackFrame(kEngine, kOtherTester, 0x03));
            peer.Send(DiagnosticFrame(kEngine, kOtherTester, {0x62, 0xF1, 0x90, 'X'}));
            peer.Send(AckFrame(kEngine, kTester));
            peer.Send(DiagnosticFrame(kEngine, kTester, {0x62, 0xF1, 0x90, 'W'}));
            peer.SeesClose();
        });
    Open(entity);
    const auto error = Send(kEngine);
    EXPECT_FALSE(error) << error->what();
    const auto messages = mListener.WaitForMessages(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0].mUserData, ElementsAre(0x62, 0xF1, 0x90, 'W'));
    mConnection.Close();
}

TEST_F(DoIpConnection, AcknowledgementWithSwappedAddressesIsReportedAsSuch)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic())
                return;
            // Source and target are exchanged, as if the entity had copied them from the request.
            // Such a frame fails the waiting send with an error that shows both addresses, rather
            // than being ignored like traffic for another tester and leaving the user with a bare
            // timeout.
            peer.Send(AckFrame(kTester, kEngine));
            peer.Send(DiagnosticFrame(kEngine, kTester, {0x62, 0xF1, 0x90, 'W'}));
            peer.SeesClose();
        });
    Open(entity);
    const auto error = ErrorOf([&] { mConnection.SendDiagnostic(kEngine, kReadVin, kAmple); });
    mConnection.Close();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eProtocolViolation);
    EXPECT_THAT(error->what(), HasSubstr("the acknowledgement (0x8002) of the diagnostic message "
                                         "to 0x1001 has its addresses in the wrong order: "
                                         "source 0x0E80, target 0x1001"));
}

// A response, as the entity sends it, and how the failure shows it.
struct VUnacknowledgedAnswer
{
    // Becomes the last part of the test's name, so it has to be unique among the cases and consist
    // of letters, digits and underscores.
    const char* mpName;
    VBytes mResponse;
    // The bytes as the timeout text prints them. At most eight are shown: the ten bytes of the
    // "Positive" case are cut after 0x5A and end in "...", while the three-byte answers appear in
    // full.
    const char* mpShown;
};

// GoogleTest finds this by argument type, which is why it sits in the same namespace as the
// struct. Without it, failures would print the raw bytes of the object.
void PrintTo(const VUnacknowledgedAnswer& answer, std::ostream* pOut)
{
    *pOut << answer.mpName;
}

// ISO 13400-2 has the acknowledgement come before any response. A response of the message's
// service that comes first is handed on, as it may be an earlier message's, and the timeout says
// it came; the entity's refusal that follows it is not taken for the next message's.
class DoIpResponseWithoutAcknowledgement
    : public DoIpConnection,
      public ::testing::WithParamInterface<VUnacknowledgedAnswer>
{
};

TEST_P(DoIpResponseWithoutAcknowledgement, TheTimeoutSaysWhatCame)
{
    // Declared before the entity since the script holds it by reference; it is then destroyed
    // after the entity.
    const VBytes response = GetParam().mResponse;
    VScriptedEntity entity(
        [&](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic())
                return;
            // Sent in place of an acknowledgement. The first send has to run into its 3 s limit,
            // yet the message itself must still reach the listener.
            peer.Send(DiagnosticFrame(kEngine, kTester, response));
            if (!peer.ReadDiagnostic())
                return;
            // The overdue refusal of the first request, sent when the second is already waiting.
            // As in the late acknowledgement test, it has to be set against the first, and the ACK
            // after it ends the second send.
            peer.Send(NackFrame(kEngine, kTester, 0x06));
            peer.Send(AckFrame(kEngine, kTester));
            peer.Send(DiagnosticFrame(kEngine, kTester, {0x62, 0xF1, 0x8C, 'S'}));
            peer.SeesClose();
        });
    Open(entity);
    // Long enough for the answer sent at once to come first on a loaded machine.
    const auto error = ErrorOf([&] { mConnection.SendDiagnostic(kEngine, kReadVin, 3s); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eTimeout);
    EXPECT_THAT(error->what(),
                HasSubstr(std::string("; ECU 0x1001 sent a diagnostic message (") +
                          GetParam().mpShown + ") without acknowledging the request first"));
    const auto second = ErrorOf(
        [&] {
            mConnection.SendDiagnostic(kEngine, {0x22, 0xF1, 0x8C}, 20s);
        });
    EXPECT_FALSE(second) << second->what();
    // Two messages in order of arrival: the unacknowledged answer, handed on in spite of the
    // failed send, and the response to the second request.
    const auto messages = mListener.WaitForMessages(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].mUserData, response);
    EXPECT_THAT(messages[1].mUserData, ElementsAre(0x62, 0xF1, 0x8C, 'S'));
    mConnection.Close();
}

// Three forms of answer to service 0x22: the positive response, whose first byte is 0x22 + 0x40 =
// 0x62, and two negative ones, where 0x7F is followed by the service itself. The last, with 0x78,
// announces a later answer, and it does not count as an acknowledgement either.
INSTANTIATE_TEST_SUITE_P(
    Answers, DoIpResponseWithoutAcknowledgement,
    ::testing::Values(VUnacknowledgedAnswer{"Positive",
                                            {0x62, 0xF1, 0x90, 'W', '0', 'L', '0', 'Z', 'Z', 'Z'},
                                            "0x62 0xF1 0x90 0x57 0x30 0x4C 0x30 0x5A ..."},
                      VUnacknowledgedAnswer{"Negative", {0x7F, 0x22, 0x31}, "0x7F 0x22 0x31"},
                      VUnacknowledgedAnswer{"Pending", {0x7F, 0x22, 0x78}, "0x7F 0x22 0x78"}),
    [](const ::testing::TestParamInfo<VUnacknowledgedAnswer>& answer)
    { return std::string(answer.param.mpName); });

// What answers another service may be an earlier request's late answer: it is handed on, and the
// acknowledgement is still awaited.
TEST_F(DoIpConnection, AnswerToAnotherServiceWhileTheAcknowledgementIsAwaitedIsHandedOn)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic())
                return;
            // The first byte 0x50 is 0x10 + 0x40, so this answers service 0x10 and not the 0x22
            // being sent. It must neither end the wait nor get lost.
            peer.Send(DiagnosticFrame(kEngine, kTester, {0x50, 0x03, 0x00, 0x32, 0x01, 0xF4}));
            peer.Send(AckFrame(kEngine, kTester));
            peer.Send(DiagnosticFrame(kEngine, kTester, {0x62, 0xF1, 0x90, 'W'}));
            peer.SeesClose();
        });
    Open(entity);
    const auto error = ErrorOf([&] { mConnection.SendDiagnostic(kEngine, kReadVin, 20s); });
    EXPECT_FALSE(error) << error->what();
    const auto messages = mListener.WaitForMessages(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_THAT(messages[0].mUserData, ElementsAre(0x50, 0x03, 0x00, 0x32, 0x01, 0xF4));
    EXPECT_THAT(messages[1].mUserData, ElementsAre(0x62, 0xF1, 0x90, 'W'));
    mConnection.Close();
}

// Two callers wait on one connection for different ECUs. Each must get the result of its own ECU,
// while the responses of both go to the one listener in the order they were sent.
TEST_F(DoIpConnection, MatchesInterleavedAcknowledgementsAndResponsesOfTwoEcus)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            // Reading both requests before answering makes sure that both are outstanding at once.
            // Which comes first depends on the threads, so the script uses neither for its order.
            const auto first = peer.ReadDiagnostic();
            const auto second = peer.ReadDiagnostic();
            if (!first || !second)
                return;
            // The brake's NACK comes first, whichever message was sent first.
            peer.Send(NackFrame(kBrake, kTester, 0x06));
            peer.Send(AckFrame(kEngine, kTester));
            VBytes interleaved = DiagnosticFrame(kEngine, kTester, {0x7F, 0x22, 0x78});
            const VBytes brake = DiagnosticFrame(kBrake, kTester, {0x62, 0x01, 0x00, 0x00});
            const VBytes engine = DiagnosticFrame(kEngine, kTester, {0x62, 0xF1, 0x90});
            // Joins three frames into one run of bytes, so the reader has to find the borders from
            // the length fields. The engine's interim answer 7F 22 78 comes before the brake's
            // message and its final answer after it, which gives the order engine, brake, engine
            // below.
            interleaved.insert(interleaved.end(), brake.begin(), brake.end());
            interleaved.insert(interleaved.end(), engine.begin(), engine.end());
            peer.Trickle(interleaved, 0ms);
        });
    Open(entity);
    auto engine = std::async(std::launch::async, [&] { return Send(kEngine); });
    auto brake = std::async(std::launch::async, [&] { return Send(kBrake); });
    EXPECT_FALSE(engine.get());
    const auto brakeError = brake.get();
    ASSERT_TRUE(brakeError);
    EXPECT_EQ(brakeError->Code(), 0x06);
    const auto messages = mListener.WaitForMessages(3);
    ASSERT_THAT(Sources(messages), ElementsAre(kEngine, kBrake, kEngine));
    EXPECT_THAT(messages[0].mUserData, ElementsAre(0x7F, 0x22, 0x78));
    EXPECT_THAT(messages[2].mUserData, ElementsAre(0x62, 0xF1, 0x90));
}

TEST_F(DoIpConnection, EntityClosingMidFrameFailsTheWaiterAndIsReportedOnce)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic())
                return;
            const VBytes ack = AckFrame(kEngine, kTester);
            // Eleven bytes are the 8-byte header and three of the payload's five. The script then
            // returns, which closes the entity's end inside a frame whose header was complete.
            peer.Send(VBytes(ack.begin(), ack.begin() + 11));
        });
    Open(entity);
    const auto error = Send(kEngine);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eConnectionClosed);
    EXPECT_TRUE(error->MidFrame());
    EXPECT_THAT(error->what(), HasSubstr("in the middle of a frame"));
    // The same loss ends the waiting send and is reported to the listener, there exactly once.
    // After it the connection no longer counts as open, and a further send fails at once with the
    // same kind.
    const auto losses = mListener.WaitForLoss();
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_TRUE(losses[0].MidFrame());
    EXPECT_FALSE(mConnection.IsOpen());
    EXPECT_EQ(Send(kEngine)->Kind(), EDoIpError::eConnectionClosed);
}

// The script returns after the activation response, so the close falls on a frame border. Open has
// to succeed all the same, since the response was sent whole before the close.
TEST_F(DoIpConnection, EntityClosingBetweenFramesIsNotMidFrame)
{
    VScriptedEntity entity([](VScriptedPeer& peer) { peer.AnswerActivation(0x10); });
    Open(entity);
    const auto losses = mListener.WaitForLoss();
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].Kind(), EDoIpError::eConnectionClosed);
    EXPECT_FALSE(losses[0].MidFrame());
}

TEST_F(DoIpConnection, LengthFarBeyondTheMaximumIsRefusedWithNackAndSkipped)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            // Announces 4294967280 bytes and sends none of them. The tester has to refuse on the
            // header alone, without first setting aside room for the payload or waiting for it.
            peer.Send(HeaderOnly(0x02, 0x8001, 0xFFFFFFF0u));
            // Waits for the tester's NACK before the script ends. The close then comes while the
            // announced payload is still being skipped, which is why the loss at the end of the
            // test counts as mid-frame.
            peer.ReadFrame();
        });
    Open(entity);
    const auto faults = mListener.WaitForFaults(1);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].Kind(), EDoIpError::eProtocolViolation);
    EXPECT_EQ(faults[0].Code(), 0x02);
    EXPECT_THAT(faults[0].what(), HasSubstr("payload length 4294967280"));
    entity.Join();
    const auto received = entity.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(IsGenericNack(received[1], 0x02));
    EXPECT_TRUE(mListener.WaitForLoss().at(0).MidFrame());
}

TEST_F(DoIpConnection, PayloadAboveTheMaximumIsSkippedAndTheNextFrameRead)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            // One byte over the limit: the header announces 4097 bytes, and the next line appends
            // that many, for 4105 in all. If the tester skipped one byte too few or too many, it
            // would misread the header of the frame that follows.
            VBytes tooLarge = HeaderOnly(0x02, 0x8001, kMax + 1);
            tooLarge.resize(tooLarge.size() + kMax + 1, 0x00);
            peer.Send(tooLarge);
            peer.Send(DiagnosticFrame(kEngine, kTester, {0x50, 0x01}));
            peer.ReadFrame();
        });
    Open(entity);
    const auto messages = mListener.WaitForMessages(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0].mUserData, ElementsAre(0x50, 0x01));
    EXPECT_EQ(mListener.WaitForFaults(1).at(0).Code(), 0x02);
}

// A wrong version ends the connection, whereas an unknown payload type or too great a length lets
// it go on. The waiting send fails with the NACK's code 0x00, the entity receives that NACK and
// then sees the close, and the listener is told of one loss.
TEST_F(DoIpConnection, WrongProtocolVersionIsRefusedAndEndsTheConnection)
{
    bool closedByTester = false;
    VScriptedEntity entity(
        [&](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            if (!peer.ReadDiagnostic())
                return;
            peer.Send(EncodeFrame(EPayloadType::eDiagnosticAck,
                                  Encode(VDiagnosticAck{kEngine, kTester, 0, {}}), 0x03));
            peer.ReadFrame();
            closedByTester = peer.SeesClose();
        });
    Open(entity);
    const auto error = Send(kEngine);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eProtocolViolation);
    EXPECT_EQ(error->Code(), 0x00);
    EXPECT_THAT(error->what(), HasSubstr("0x00 incorrect pattern format"));
    // The flag for the close is written by the script, so it may be read only after the join.
    entity.Join();
    EXPECT_TRUE(IsGenericNack(entity.Received().back(), 0x00));
    EXPECT_TRUE(closedByTester);
    EXPECT_EQ(mListener.WaitForLoss().size(), 1u);
}

TEST_F(DoIpConnection, InvalidPayloadLengthIsRefusedAndEndsTheConnection)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            // An acknowledgement needs five bytes, two addresses and a code, but this one has
            // three and ends within the target address. The payload sent matches the announced
            // length, so it is the length for this type that is refused, with code 0x04, and the
            // connection ends.
            VBytes shortAck = HeaderOnly(0x02, 0x8002, 3);
            shortAck.insert(shortAck.end(), {0x10, 0x01, 0x0E});
            peer.Send(shortAck);
            peer.ReadFrame();
        });
    Open(entity);
    const auto losses = mListener.WaitForLoss();
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].Code(), 0x04);
    entity.Join();
    EXPECT_TRUE(IsGenericNack(entity.Received().back(), 0x04));
}

TEST_F(DoIpConnection, UnknownPayloadTypeIsRefusedWithNackAndSkipped)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            // The three payload bytes have to be skipped by the announced length although the type
            // is unknown; the diagnostic message after them proves that the reader found the next
            // header.
            VBytes unknown = HeaderOnly(0x02, 0x5A5A, 3);
            unknown.insert(unknown.end(), {1, 2, 3});
            peer.Send(unknown);
            peer.Send(DiagnosticFrame(kEngine, kTester, {0x7E, 0x00}));
            peer.ReadFrame();
            // Holds the connection open from the entity's side until the test closes it, so that
            // IsOpen below tells what the tester itself decided.
            peer.SeesClose();
        });
    Open(entity);
    EXPECT_EQ(mListener.WaitForMessages(1).size(), 1u);
    const auto faults = mListener.WaitForFaults(1);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].Code(), 0x01);
    EXPECT_THAT(faults[0].what(), HasSubstr("type 0x5A5A"));
    EXPECT_TRUE(mConnection.IsOpen());
    mConnection.Close();
    entity.Join();
    EXPECT_TRUE(IsGenericNack(entity.Received().back(), 0x01));
}

// A frame arriving in small pieces must be put together before it is acted upon. The second run
// also joins the acknowledgement and the response, so the reader has to separate them even when
// one read spans the border.
TEST_F(DoIpConnection, SlowPeerTricklingBytesIsReadWhole)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            const auto request = peer.ReadFrame();
            if (!request)
                return;
            peer.Trickle(EncodeFrame(EPayloadType::eRoutingActivationResponse,
                                     Encode(VRoutingActivationResponse{kTester, 0x1000, 0x10, {}})),
                         2ms);
            if (!peer.ReadDiagnostic())
                return;
            VBytes answer = AckFrame(kEngine, kTester);
            const VBytes response = DiagnosticFrame(kEngine, kTester, {0x62, 0xF1, 0x90, 'W', 'H'});
            answer.insert(answer.end(), response.begin(), response.end());
            peer.Trickle(answer, 2ms);
        });
    Open(entity);
    EXPECT_FALSE(Send(kEngine));
    const auto messages = mListener.WaitForMessages(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0].mUserData, ElementsAre(0x62, 0xF1, 0x90, 'W', 'H'));
}

// The test body makes no call after Open, so the answer has to come from the connection's own
// thread. It carries the address the routing was activated with.
TEST_F(DoIpConnection, AnswersTheEntitysAliveCheckWithTheTesterAddress)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            peer.Send(EncodeFrame(EPayloadType::eAliveCheckRequest, {}));
            peer.ReadFrame();
        });
    Open(entity);
    entity.Join();
    const auto received = entity.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].mPayloadType, 0x0008);
    EXPECT_THAT(received[1].mPayload, ElementsAre(0x0E, 0x80));
}

// Nothing wakes the threads of a connection that carries nothing: no poll, no timer, no watch.
TEST_F(DoIpConnection, AnIdleConnectionWakesNoneOfItsThreads)
{
#ifndef __linux__
    GTEST_SKIP() << "the threads' sleeps are counted in /proc";
#else
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            peer.SeesClose();
        },
        20s);
    // Taken after the entity exists and before Open, so threads already running, this one
    // included, are left out, and what remains are those that appear while the connection is
    // opened.
    const std::map<std::string, VThreadSleeps> before = ThreadSleeps();
    Open(entity);
    // The starting value is read after the new threads have come to rest; their sleeps during
    // connecting and activation are thus not counted against them.
    const std::optional<long> asleep = SleepsOnceAsleep(before);
    std::this_thread::sleep_for(1s);
    const std::optional<long> later = SleepsOnceAsleep(before);
    mConnection.Close();
    ASSERT_TRUE(asleep && later);
    EXPECT_EQ(*later - *asleep, 0) << "times the connection's threads woke in 1 s of nothing";
#endif
}

// The callers' messages and the I/O thread's own answers share one queue: whoever writes, every
// frame reaches the entity whole, and each once.
TEST_F(DoIpConnection, FramesOfCallersAndOfTheIoThreadReachTheEntityWhole)
{
    constexpr int kCallers = 4;
    constexpr int kMessages = 25;
    constexpr int kAll = kCallers * kMessages;
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            int messages = 0;
            int answers = 0;
            // Ends after 100 messages and 100 alive check answers. Both have to be counted, as the
            // last answers may arrive after the last message.
            while (messages < kAll || answers < kAll)
            {
                const std::optional<VFrame> frame = peer.ReadFrame();
                if (!frame)
                    return;
                if (frame->mPayloadType == 0x0008)
                    ++answers;
                if (frame->mPayloadType != 0x8001)
                    continue;
                ++messages;
                peer.Send(AckFrame(kEngine, kTester));
                peer.Send(EncodeFrame(EPayloadType::eAliveCheckRequest, {}));
            }
        },
        20s);
    Open(entity);
    std::vector<std::future<int>> callers;
    for (int caller = 0; caller < kCallers; ++caller)
        callers.push_back(std::async(std::launch::async,
                                     [&, caller]
                                     {
                                         int failures = 0;
                                         for (int message = 0; message < kMessages; ++message)
                                         {
                                             // The user data identifies itself: byte 1 is the
                                             // caller, and bytes 2 to 1999 are the message number.
                                             // A piece of another frame mixed in would break the
                                             // run of equal bytes.
                                             VBytes userData(2000, std::uint8_t(message));
                                             userData[0] = 0x2E;
                                             userData[1] = std::uint8_t(caller);
                                             failures += Send(kEngine, userData) ? 1 : 0;
                                         }
                                         // Failures are returned as a count so that the check is
                                         // made on the test's own thread.
                                         return failures;
                                     }));
    for (auto& caller : callers)
        EXPECT_EQ(caller.get(), 0);
    // The join must come before the close. The last send returns on its acknowledgement, while the
    // alive check sent after it may still be unanswered; closing first could cut that answer off
    // and leave the script short.
    entity.Join();
    mConnection.Close();
    std::map<std::pair<int, int>, int> sent;
    int answers = 0;
    for (const VFrame& frame : entity.Received())
    {
        if (frame.mPayloadType == 0x0008)
        {
            EXPECT_THAT(frame.mPayload, ElementsAre(0x0E, 0x80));
            ++answers;
            continue;
        }
        if (frame.mPayloadType != 0x8001)
            continue;
        // Two bytes of source, two of target and the 2000 of user data.
        ASSERT_EQ(frame.mPayload.size(), 2004u);
        const VBytes userData(frame.mPayload.begin() + 4, frame.mPayload.end());
        // Rebuilds the frame from the two numbers it carries and compares all the bytes, so that a
        // mixed frame is found wherever the break lies.
        const VBytes expected = [&]
        {
            VBytes bytes(2000, userData[2]);
            bytes[0] = 0x2E;
            bytes[1] = userData[1];
            return bytes;
        }();
        EXPECT_EQ(userData, expected);
        ++sent[{userData[1], userData[2]}];
    }
    EXPECT_EQ(answers, kAll);
    // 100 different pairs of caller and message mean that none is missing; the count of 1 for each
    // pair rules out repeats.
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(kAll));
    for (const auto& message : sent)
        EXPECT_EQ(message.second, 1);
}

TEST_F(DoIpConnection, UnacknowledgedMessageTimesOut)
{
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            peer.ReadFrame();
            peer.SeesClose();
        });
    Open(entity);
    const auto error = ErrorOf([&] { mConnection.SendDiagnostic(kEngine, kReadVin, 100ms); });
    mConnection.Close();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eTimeout);
    EXPECT_THAT(error->what(), HasSubstr("to 0x1001 within 100 ms"));
}

// An entity that activates routing and then takes no more bytes until it is let go.
class VStalledEntity
{
public:
    // The script answers the activation and then stops reading without closing its socket, so the
    // tester's data piles up in the buffers. The wait ends with LetGo, or after 20 s if nobody
    // calls it.
    VStalledEntity()
        : mEntity(
              [this](VScriptedPeer& peer)
              {
                  peer.AnswerActivation(0x10);
                  mReleased.wait_for(20s);
              },
              20s)
    {
    }
    // Releases the script before the members are destroyed, so that the entity's end does not have
    // to wait for the 20 s.
    ~VStalledEntity() { LetGo(); }

    // The script holds this object's address, so a copy would have a script that waits on the
    // original's members.
    VStalledEntity(const VStalledEntity&) = delete;
    VStalledEntity& operator=(const VStalledEntity&) = delete;

    void LetGo()
    {
        // Setting a promise twice throws, and the destructor calls this again after a test has
        // done so. The flag is not synchronised, so calls have to come from one thread, as they do
        // in the tests here.
        if (mbLetGo)
            return;
        mbLetGo = true;
        mRelease.set_value();
    }
    VScriptedEntity& Entity() { return mEntity; }

private:
    std::promise<void> mRelease;
    // Built from the promise, so it has to be declared after it.
    std::future<void> mReleased = mRelease.get_future();
    bool mbLetGo = false;
    VScriptedEntity mEntity; // last: its script waits on the members above
};

// Each unacknowledged message leaves its bytes in the socket buffers, until they are full and a
// send can take no more.
std::optional<VDoIpError> SendLargeUntilRefused(VDoIpConnection& connection)
{
    // Large messages fill the buffers in few rounds. They are far above kMax, so the tests count
    // on that limit not applying to what is sent.
    const VBytes large(60000, 0x2E);
    std::optional<VDoIpError> error;
    for (int sent = 0; sent < 2000; ++sent)
    {
        // The 1 ms limit covers the wait for the acknowledgement, so a timeout is the expected
        // result while the buffers still have room, and the loop goes on. An acknowledgement or a
        // different error ends it. After 2000 rounds, or 120 MB, it gives up and returns the last
        // timeout, which the callers' checks then reject.
        error = ErrorOf([&] { connection.SendDiagnostic(kEngine, large, 1ms); });
        if (!error || error->Kind() != EDoIpError::eTimeout)
            break;
    }
    return error;
}

// A sender writes on its own thread: an entity that stops taking bytes must not hold it forever.
TEST_F(DoIpConnection, EntityTakingNothingLosesTheConnectionWithinTheSendTimeout)
{
    VStalledEntity entity;
    Open(entity.Entity());
    const std::optional<VDoIpError> error = SendLargeUntilRefused(mConnection);
    const std::vector<VDoIpError> losses = mListener.WaitForLoss();
    entity.LetGo();
    mConnection.Close();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), EDoIpError::eConnectionClosed);
    EXPECT_THAT(error->what(), HasSubstr("the entity took nothing for 2000 ms"));
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_STREQ(losses[0].what(), error->what());
}

// Frames queued while another caller writes go out in that caller's batch: when it breaks, those
// waiting behind it must end too, not wait for a writer that no longer comes.
TEST_F(DoIpConnection, SendersQueuedBehindASendTheEntityNeverTakesEndWithTheLoss)
{
    VStalledEntity entity;
    Open(entity.Entity());
    std::vector<std::future<std::optional<VDoIpError>>> senders;
    for (int sender = 0; sender < 4; ++sender)
        senders.push_back(
            std::async(std::launch::async, [&] { return SendLargeUntilRefused(mConnection); }));
    // Ten seconds lie well above the 2000 ms after which the connection gives up, and below the 20
    // s after which the script lets go by itself.
    for (auto& sender : senders)
        ASSERT_EQ(sender.wait_for(10s), std::future_status::ready);
    const std::vector<VDoIpError> losses = mListener.WaitForLoss();
    entity.LetGo();
    mConnection.Close();
    for (auto& sender : senders)
    {
        // Each sender has to end with the loss, whether it was writing or waiting for its turn.
        // The listener is still told just once, since there was a single connection to lose.
        const std::optional<VDoIpError> error = sender.get();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Kind(), EDoIpError::eConnectionClosed) << error->what();
    }
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_THAT(losses[0].what(), HasSubstr("the entity took nothing for 2000 ms"));
}

TEST_F(DoIpConnection, CloseEndsEveryWaiterAndTellsTheListenerNothing)
{
    std::promise<void> read;
    bool socketClosed = false;
    VScriptedEntity entity(
        [&](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            peer.ReadDiagnostic();
            peer.ReadDiagnostic();
            // Signals that both messages have arrived and that neither was answered, so the close
            // below meets two calls still waiting for an acknowledgement.
            read.set_value();
            socketClosed = peer.SeesClose();
        });
    Open(entity);
    auto first = std::async(std::launch::async, [&] { return Send(kEngine); });
    auto second = std::async(std::launch::async, [&] { return Send(kBrake); });
    read.get_future().wait_for(kAmple);
    mConnection.Close();
    // The callers get eClosed, the kind for an end made by the user, and not the eConnectionClosed
    // of a connection lost to the entity. Later sends get the same kind.
    EXPECT_EQ(first.get()->Kind(), EDoIpError::eClosed);
    EXPECT_EQ(second.get()->Kind(), EDoIpError::eClosed);
    EXPECT_EQ(Send(kEngine)->Kind(), EDoIpError::eClosed);
    // A second close must do no harm; the listener checks below show that it causes no report
    // either.
    mConnection.Close();
    entity.Join();
    EXPECT_TRUE(socketClosed);
    EXPECT_TRUE(mListener.Faults().empty());
    EXPECT_TRUE(mListener.Losses().empty());
}

TEST_F(DoIpConnection, BlockingCallFromTheListenerIsRefused)
{
    // Makes the listener call back into the connection when a message arrives. It has to be set
    // before Open, because the script sends its message right after the activation.
    mListener.mpConnection = &mConnection;
    VScriptedEntity entity(
        [](VScriptedPeer& peer)
        {
            peer.AnswerActivation(0x10);
            peer.Send(DiagnosticFrame(kEngine, kTester, {0x7E, 0x00}));
            peer.SeesClose();
        });
    Open(entity);
    mListener.WaitForMessages(1);
    mConnection.Close();
    // The call from within the callback is refused at once. If it were let through, it would wait
    // for a frame on the very thread that has to read it.
    EXPECT_THAT(mListener.mFromWithin, ElementsAre(EDoIpError::eWrongThread));
}

// A connection that was never opened reports eClosed for activation and for sending alike; the
// missing connection takes precedence over the missing activation.
TEST_F(DoIpConnection, CallsBeforeConnectAreRefused)
{
    EXPECT_EQ(ErrorOf([&] { mConnection.ActivateRouting(kTester, 1s); })->Kind(),
              EDoIpError::eClosed);
    EXPECT_EQ(Send(kEngine)->Kind(), EDoIpError::eClosed);
}
