/*
 * Tests the request engine alone, with a scripted transport in place of a network. A request goes
 * from the engine to the transport's Send, and the scripted replies come back through Deliver on
 * the transport's peer thread while the caller waits in Request. Tests that need two requests at
 * once start one with std::async and use WaitForSent to be sure it is out before they go on. The
 * reply times in the scripts are chosen against the P2 and P2* set in Physical, so these numbers
 * have to be changed together.
 */
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FakeTransport.h"
#include "Request/VRequestEngine.h"

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace
{

using VBytes = std::vector<unsigned char>;

const std::uint16_t kEngine = 0x0010;
const std::uint16_t kGearbox = 0x0011;
const std::uint16_t kFunctional = 0xE400;

const VBytes kReadVin = {0x22, 0xF1, 0x90};
const VBytes kVin = {0x62, 0xF1, 0x90, 'W', 'H', 'K'};
// A negative response to service 0x22 with code 0x78: the request was received and the final
// response is still to come.
const VBytes kPending = {0x7F, 0x22, 0x78};

class RequestEngineTest : public testing::Test
{
protected:
    // A request to one ECU, which is also its sole responder. A target other than kEngine is named
    // Gearbox, so a further ECU needs a name of its own here.
    VEngineRequest Physical(std::uint16_t target, VBytes bytes) const
    {
        VEngineRequest request;
        request.mTargetAddress = target;
        request.mResponders = {{target == kEngine ? "Engine" : "Gearbox", target}};
        request.mBytes = std::move(bytes);
        // Scripts place a reply at 150 ms to be later than P2 but within P2* of a pending response
        // sent at 5 or 10 ms.
        request.mP2 = 60ms;
        request.mP2Star = 200ms;
        return request;
    }

    // Starts from Physical for the bytes and the times, then replaces the single responder with
    // both members. The target stays the functional address, while the members answer from their
    // own.
    VEngineRequest Functional(VBytes bytes) const
    {
        VEngineRequest request = Physical(kFunctional, std::move(bytes));
        request.mResponders = {{"Engine", kEngine}, {"Gearbox", kGearbox}};
        request.mbFunctional = true;
        return request;
    }

    // The failure the request ends with, and its message; a failure of the test when it has
    // responses instead.
    std::pair<ERequestFailure, std::string> FailureOf(const VEngineRequest& request)
    {
        try
        {
            mEngine.Request(request);
        }
        catch (const VRequestError& error)
        {
            return {error.GetFailure(), error.GetMessage().c_str()};
        }
        // Without this a request that succeeds would go unnoticed; the value returned after it has
        // no meaning.
        ADD_FAILURE() << "the request did not fail";
        return {ERequestFailure::eBadRequest, ""};
    }

    // The transport's peer thread delivers to the engine: it stops before the engine goes.
    VRequestEngine mEngine{mTransport};
    // The engine refers to the transport and the transport calls the engine, so the callback
    // captures the fixture and not a finished engine.
    VFakeTransport mTransport{[this](std::uint16_t source, const VBytes& bytes)
                              { mEngine.Deliver(source, bytes); }};
};

TEST_F(RequestEngineTest, ReturnsTheEcusResponseAndSendsTheRequestToTheEcu)
{
    mTransport.Script(kEngine, {{5ms, kEngine, kVin}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Physical(kEngine, kReadVin));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ("Engine", responses[0].mEcu);
    EXPECT_EQ(kVin, responses[0].mBytes);
    const std::vector<VSentMessage> sent = mTransport.Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(kEngine, sent[0].mTarget);
    EXPECT_EQ(kReadVin, sent[0].mBytes);
}

// Code 0x31 is final, unlike 0x78, so it ends the wait and is returned without an exception.
TEST_F(RequestEngineTest, HandsANegativeResponseBackAsTheResponse)
{
    mTransport.Script(kEngine, {{5ms, kEngine, {0x7F, 0x22, 0x31}}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Physical(kEngine, kReadVin));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ((VBytes{0x7F, 0x22, 0x31}), responses[0].mBytes);
}

// No script is set, so the peer stays silent. The lower bound shows that the engine waits out the
// full 60 ms before it gives up.
TEST_F(RequestEngineTest, FailsWithTheEcuAndP2WhenNothingComes)
{
    const auto started = std::chrono::steady_clock::now();
    const auto failure = FailureOf(Physical(kEngine, kReadVin));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 60ms);
    EXPECT_EQ(ERequestFailure::eTimeout, failure.first);
    EXPECT_EQ("no response from ECU Engine (0x0010) within P2 60 ms", failure.second);
}

// The final response at 150 ms is 90 ms past P2, but 140 ms after the pending response and so
// within the 200 ms of P2*.
TEST_F(RequestEngineTest, AResponsePendingExtendsTheWaitToP2Star)
{
    mTransport.Script(kEngine, {{10ms, kEngine, kPending}, {150ms, kEngine, kVin}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Physical(kEngine, kReadVin));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(kVin, responses[0].mBytes);
}

// The gaps are 140, 150 and 150 ms, each below P2*. The last reply comes 440 ms after the first
// pending response, so a P2* counted just once, from that first one, would have run out at 210 ms.
TEST_F(RequestEngineTest, AResponsePendingMayComeAgainAndEachStartsP2StarAfresh)
{
    mTransport.Script(kEngine, {{10ms, kEngine, kPending},
                                {150ms, kEngine, kPending},
                                {300ms, kEngine, kPending},
                                {450ms, kEngine, kVin}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Physical(kEngine, kReadVin));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(kVin, responses[0].mBytes);
}

// The wait ends about 210 ms after the send: 10 ms until the pending response, then 200 ms of P2*.
TEST_F(RequestEngineTest, FailsWithP2StarWhenTheResponseAfterAPendingNeverComes)
{
    mTransport.Script(kEngine, {{10ms, kEngine, kPending}});
    const auto failure = FailureOf(Physical(kEngine, kReadVin));
    EXPECT_EQ(ERequestFailure::eTimeout, failure.first);
    EXPECT_EQ("no response from ECU Engine (0x0010) within P2* 200 ms after a response pending",
              failure.second);
}

TEST_F(RequestEngineTest, ASuppressedPositiveResponseIsNotAwaited)
{
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THAT(mEngine.Request(Physical(kEngine, {0x3E, 0x80})), IsEmpty());
    // Ending sooner than P2 proves that the engine did not wait at all, since an empty result
    // alone could also follow a wait.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60ms);
    EXPECT_EQ(1u, mTransport.Sent().size());
}

TEST_F(RequestEngineTest, TheSuppressBitOfAServiceWithoutSubFunctionIsAnOrdinaryByte)
{
    // The second byte, 0x81, has bit 0x80 set, but for service 0x22 it is the high byte of the
    // identifier 0x8190. Read as a suppress bit, it would end the request with no response.
    const VBytes readDid81 = {0x22, 0x81, 0x90};
    mTransport.Script(kEngine, {{5ms, kEngine, {0x62, 0x81, 0x90, 0x01}}});
    EXPECT_EQ(1u, mEngine.Request(Physical(kEngine, readDid81)).size());
}

// Three replies have to be passed over: the right bytes from the wrong address, a positive
// response to service 0x10 (0x10 + 0x40 = 0x50), and a negative response that names service 0x10.
// The matching one follows at 20 ms, still within P2.
TEST_F(RequestEngineTest, DropsWhatComesFromAnotherAddressOrForAnotherService)
{
    mTransport.Script(kEngine, {{5ms, kGearbox, kVin},
                                {10ms, kEngine, {0x50, 0x01}},
                                {15ms, kEngine, {0x7F, 0x10, 0x11}},
                                {20ms, kEngine, kVin}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Physical(kEngine, kReadVin));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(kVin, responses[0].mBytes);
}

TEST_F(RequestEngineTest, AFunctionalRequestCollectsEveryMembersResponseInMemberOrder)
{
    const VBytes engineVin = {0x62, 0xF1, 0x90, 'E'};
    const VBytes gearboxVin = {0x62, 0xF1, 0x90, 'G'};
    // The gearbox answers first on purpose: the result has to follow the order of mResponders, not
    // the order of arrival.
    mTransport.Script(kFunctional, {{5ms, kGearbox, gearboxVin}, {15ms, kEngine, engineVin}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Functional(kReadVin));
    ASSERT_EQ(2u, responses.size());
    EXPECT_EQ("Engine", responses[0].mEcu);
    EXPECT_EQ(engineVin, responses[0].mBytes);
    EXPECT_EQ("Gearbox", responses[1].mEcu);
    EXPECT_EQ(gearboxVin, responses[1].mBytes);
    EXPECT_EQ(kFunctional, mTransport.Sent().at(0).mTarget);
}

// The engine never answers. When P2 is over, the one response received is returned, and the
// missing member causes no timeout failure.
TEST_F(RequestEngineTest, AFunctionalRequestEndsWithWhatCameInTime)
{
    mTransport.Script(kFunctional, {{5ms, kGearbox, kVin}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Functional(kReadVin));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ("Gearbox", responses[0].mEcu);
}

// The gearbox is done at 5 ms, but the engine's pending response at 10 ms keeps the whole request
// open past the 60 ms of P2, until the final response at 150 ms.
TEST_F(RequestEngineTest, AFunctionalRequestWaitsThroughAMembersResponsePending)
{
    mTransport.Script(kFunctional,
                      {{5ms, kGearbox, kVin}, {10ms, kEngine, kPending}, {150ms, kEngine, kVin}});
    EXPECT_EQ(2u, mEngine.Request(Functional(kReadVin)).size());
}

TEST_F(RequestEngineTest, ASecondRequestToABusyEcuIsRefusedAndTheFirstGoesOn)
{
    // The pending response keeps the first request open until 150 ms, which leaves time for the
    // second one to be refused.
    mTransport.Script(kEngine, {{5ms, kEngine, kPending}, {150ms, kEngine, kVin}});
    auto first = std::async(std::launch::async,
                            [this] { return mEngine.Request(Physical(kEngine, kReadVin)); });
    // Once the message is out, the first request is known to hold the ECU; without this wait
    // either request could come first.
    ASSERT_TRUE(mTransport.WaitForSent(1));
    const auto failure = FailureOf(Physical(kEngine, kReadVin));
    EXPECT_EQ(ERequestFailure::eBusy, failure.first);
    EXPECT_EQ("ECU Engine (0x0010) has a request outstanding; one request per ECU at a time",
              failure.second);
    EXPECT_EQ(1u, first.get().size());
    // The refused request was turned away before it reached the transport.
    EXPECT_EQ(1u, mTransport.Sent().size());
}

// The message goes to the functional address, yet a physical request to a member is refused: what
// counts as busy is the ECU that is to respond, not the address sent to. Both members stay pending
// until 150 ms to keep that state in place.
TEST_F(RequestEngineTest, AFunctionalRequestKeepsItsMembersBusy)
{
    mTransport.Script(kFunctional, {{5ms, kEngine, kPending},
                                    {5ms, kGearbox, kPending},
                                    {150ms, kEngine, kVin},
                                    {150ms, kGearbox, kVin}});
    auto functional =
        std::async(std::launch::async, [this] { return mEngine.Request(Functional(kReadVin)); });
    ASSERT_TRUE(mTransport.WaitForSent(1));
    EXPECT_EQ(ERequestFailure::eBusy, FailureOf(Physical(kGearbox, kReadVin)).first);
    EXPECT_EQ(2u, functional.get().size());
}

// The engine's answer comes only once the gearbox's request was sent too: the engine's request
// must not keep the other one from going out.
TEST_F(RequestEngineTest, RequestsToDifferentEcusAreOutstandingAtTheSameTime)
{
    std::promise<void> gearboxSent;
    std::shared_future<void> gearboxWasSent = gearboxSent.get_future().share();
    mTransport.OnSend(
        [&](std::uint16_t target)
        {
            // A promise can be set once, so this hook allows a single request to the gearbox.
            if (target == kGearbox)
                gearboxSent.set_value();
        });
    mTransport.Script(kGearbox, {{5ms, kGearbox, kVin}});
    auto engine = std::async(std::launch::async,
                             [this] { return mEngine.Request(Physical(kEngine, kReadVin)); });
    ASSERT_TRUE(mTransport.WaitForSent(1));
    EXPECT_EQ(1u, mEngine.Request(Physical(kGearbox, kReadVin)).size());
    gearboxWasSent.wait();
    // The engine's target has no script, so the test delivers the answer itself. It has to arrive
    // within the 60 ms of P2 counted from the engine's request.
    mEngine.Deliver(kEngine, kVin);
    EXPECT_EQ(1u, engine.get().size());
}

TEST_F(RequestEngineTest, EndingFailsWhatIsOutstandingWithTheReasonAndRefusesWhatComesLater)
{
    mTransport.Script(kEngine, {{10ms, kEngine, kPending}});
    auto outstanding =
        std::async(std::launch::async, [this] { return FailureOf(Physical(kEngine, kReadVin)); });
    ASSERT_TRUE(mTransport.WaitForSent(1));
    mEngine.End(ERequestFailure::eEnded, "the network was stopped");
    // Returns once no request is left in the engine, so what follows sees it fully ended.
    mEngine.WaitUntilIdle();
    const auto failure = outstanding.get();
    EXPECT_EQ(ERequestFailure::eEnded, failure.first);
    EXPECT_EQ("the network was stopped", failure.second);
    // The end holds for the engine as a whole: an ECU that had no request outstanding is refused
    // too, and the count below shows that nothing more was sent.
    EXPECT_EQ(ERequestFailure::eEnded, FailureOf(Physical(kGearbox, kReadVin)).first);
    EXPECT_EQ(1u, mTransport.Sent().size());
}

// The transport fails the send because the network is going: the caller learns of the end.
TEST_F(RequestEngineTest, ASendCutShortByTheEndFailsWithTheEndsReason)
{
    std::promise<void> ended;
    std::shared_future<void> wasEnded = ended.get_future().share();
    mTransport.OnSend(
        [&](std::uint16_t)
        {
            // Holds the send back until End has been called, so the error thrown next reaches an
            // engine that has already ended.
            wasEnded.wait();
            throw VRequestError(ERequestFailure::eUnreachable, "connection closed");
        });
    auto cutShort =
        std::async(std::launch::async, [this] { return FailureOf(Physical(kEngine, kReadVin)); });
    // End has to come before the promise is set. The other way round, the send could fail first
    // and the caller would get eUnreachable.
    mEngine.End(ERequestFailure::eEnded, "the network was stopped");
    ended.set_value();
    EXPECT_EQ(ERequestFailure::eEnded, cutShort.get().first);
}

TEST_F(RequestEngineTest, ASendFailureReachesTheCallerAndLeavesTheEcuFree)
{
    // The hook runs on the sending thread, which is this one, so a plain bool is enough.
    bool bRefuse = true;
    mTransport.OnSend(
        [&](std::uint16_t)
        {
            if (bRefuse)
                throw VRequestError(ERequestFailure::eUnreachable, "unknown target address");
        });
    const auto failure = FailureOf(Physical(kEngine, kReadVin));
    EXPECT_EQ(ERequestFailure::eUnreachable, failure.first);
    EXPECT_EQ("unknown target address", failure.second);
    bRefuse = false;
    mTransport.Script(kEngine, {{5ms, kEngine, kVin}});
    // Succeeds only if the failed send has released the ECU; otherwise this request would end with
    // eBusy.
    EXPECT_EQ(1u, mEngine.Request(Physical(kEngine, kReadVin)).size());
}

// An empty request has no service byte to match a response against, so it is turned down before
// the transport sees it.
TEST_F(RequestEngineTest, ARequestWithoutBytesIsRefusedUnsent)
{
    EXPECT_EQ(ERequestFailure::eBadRequest, FailureOf(Physical(kEngine, {})).first);
    EXPECT_THAT(mTransport.Sent(), IsEmpty());
}

} // namespace
