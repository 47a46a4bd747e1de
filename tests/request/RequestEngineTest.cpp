/*
 * Drives a VRequestEngine against a VFakeTransport and checks what each request returns or how it
 * fails. A test scripts delayed replies for the address it sends to, then calls Request, which
 * blocks while the transport's peer thread feeds the replies to Deliver; FailureOf turns a thrown
 * VRequestError into a pair to compare. Where two requests must overlap, one runs through
 * std::async and WaitForSent confirms that it is out before the next step. The clock is the real
 * one, so elapsed times are checked from below.
 */
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FakeTransport.h"
#include "Request/UdsMessages.h"
#include "Request/VRequestEngine.h"

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StrictMock;

namespace
{

using VBytes = std::vector<unsigned char>;

const std::uint16_t kEngine = 0x0010;
const std::uint16_t kGearbox = 0x0011;
const std::uint16_t kFunctional = 0xE400;

const VBytes kReadVin = {0x22, 0xF1, 0x90};
// A positive response starts with the request's service plus 0x40, so 0x62 answers 0x22, and then
// repeats the data identifier F1 90.
const VBytes kVin = {0x62, 0xF1, 0x90, 'W', 'H', 'K'};
// 0x7F, the service, the code: 0x78 means that the final response is still to come.
const VBytes kPending = {0x7F, 0x22, 0x78};
const VBytes kReadSerial = {0x22, 0xF1, 0x8C};
const VBytes kSerial = {0x62, 0xF1, 0x8C, '1'};

// A response pending every interval until the end.
std::vector<VScriptedReply> PendingEvery(std::chrono::milliseconds interval,
                                         std::chrono::milliseconds end)
{
    // The end itself is left out: every 20 ms until 3 s gives replies at 20, 40 and so on up to
    // 2980 ms, 149 in all.
    std::vector<VScriptedReply> replies;
    for (std::chrono::milliseconds after = interval; after < end; after += interval)
        replies.push_back({after, kEngine, kPending});
    return replies;
}

class RequestEngineTest : public testing::Test
{
protected:
    // Sets bounds short enough for a test: P2 of 60 ms for the first answer, P2* of 200 ms after a
    // response pending. The expected texts and the scripted delays rest on both, so changing one
    // means changing those too. mTimeout stays at its default, which sets no bound.
    VEngineRequest Physical(std::uint16_t target, VBytes bytes) const
    {
        VEngineRequest request;
        request.mTargetAddress = target;
        request.mResponders = {{target == kEngine ? "Engine" : "Gearbox", target}};
        request.mBytes = std::move(bytes);
        request.mP2 = 60ms;
        request.mP2Star = 200ms;
        return request;
    }

    VEngineRequest Functional(VBytes bytes) const
    {
        // Physical's responder list is replaced: the message goes to the group's address, while
        // the answers come from the members' own.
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
        // ADD_FAILURE marks the test as failed and goes on, where FAIL would need a function
        // returning void. The value returned after it is a filler.
        ADD_FAILURE() << "the request did not fail";
        return {ERequestFailure::eBadRequest, ""};
    }

    // Sees, in order, each message sent ("sent to 0x0010") and each delivered (its hex).
    void Observe(std::function<void(const std::string&)> observe)
    {
        mObserve = std::move(observe);
        mTransport.OnSend(
            [this](std::uint16_t target)
            {
                char text[16];
                std::snprintf(text, sizeof text, "sent to 0x%04X", target);
                mObserve(text);
            });
    }

    // The peer thread reads it without a lock, so Observe belongs before the first request.
    // Declared ahead of mTransport, it outlives that thread.
    std::function<void(const std::string&)> mObserve;
    // The transport's peer thread delivers to the engine: it stops before the engine goes.
    VRequestEngine mEngine{mTransport};
    VFakeTransport mTransport{[this](std::uint16_t source, const VBytes& bytes)
                              {
                                  // Reported before the engine gets the bytes, so a request that
                                  // this delivery releases is seen as sent after it.
                                  if (mObserve)
                                      mObserve(Uds::ToHex(bytes));
                                  mEngine.Deliver(source, bytes);
                              }};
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

// What the transport does before the message is out (connecting again) ends where the request
// must end.
TEST_F(RequestEngineTest, TheTransportIsGivenTheRequestsBound)
{
    mTransport.Script(kEngine, {{5ms, kEngine, kVin}});
    mEngine.Request(Physical(kEngine, kReadVin));
    VEngineRequest bounded = Physical(kEngine, kReadVin);
    bounded.mTimeout = 5s;
    const auto before = std::chrono::steady_clock::now();
    mEngine.Request(bounded);
    const auto after = std::chrono::steady_clock::now();
    const std::vector<VSentMessage> sent = mTransport.Sent();
    ASSERT_EQ(2u, sent.size());
    // The first request had no mTimeout, so its limit is the latest time point there is.
    EXPECT_EQ(std::chrono::steady_clock::time_point::max(), sent[0].mLimit);
    // The engine fixes the limit at some moment between before and after, so only this range can
    // be checked, not an exact value.
    EXPECT_LE(before + 5s, sent[1].mLimit);
    EXPECT_GE(after + 5s, sent[1].mLimit);
}

// A refusal counts as an answer: 7F 22 31 is returned like a positive response, and nothing is
// thrown.
TEST_F(RequestEngineTest, HandsANegativeResponseBackAsTheResponse)
{
    mTransport.Script(kEngine, {{5ms, kEngine, {0x7F, 0x22, 0x31}}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Physical(kEngine, kReadVin));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ((VBytes{0x7F, 0x22, 0x31}), responses[0].mBytes);
}

// Nothing is scripted for the ECU, so nothing is delivered and the request has to sit out the
// whole of P2.
TEST_F(RequestEngineTest, FailsWithTheEcuAndP2WhenNothingComes)
{
    const auto started = std::chrono::steady_clock::now();
    const auto failure = FailureOf(Physical(kEngine, kReadVin));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 60ms);
    EXPECT_EQ(ERequestFailure::eTimeout, failure.first);
    EXPECT_EQ("no response from ECU Engine (0x0010) within P2 60 ms", failure.second);
}

// 150 ms is past P2 of 60 ms, but the response pending at 10 ms moved the end of the wait to 210
// ms.
TEST_F(RequestEngineTest, AResponsePendingExtendsTheWaitToP2Star)
{
    mTransport.Script(kEngine, {{10ms, kEngine, kPending}, {150ms, kEngine, kVin}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Physical(kEngine, kReadVin));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(kVin, responses[0].mBytes);
}

// The pendings at 10, 150 and 300 ms move the end to 210, 350 and 500 ms in turn, so the answer at
// 450 ms is in time. Counted from the first one alone, the wait would be over at 210 ms.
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

// The wait ends near 210 ms, and the text names P2* because that bound was running then, not P2.
TEST_F(RequestEngineTest, FailsWithP2StarWhenTheResponseAfterAPendingNeverComes)
{
    mTransport.Script(kEngine, {{10ms, kEngine, kPending}});
    const auto failure = FailureOf(Physical(kEngine, kReadVin));
    EXPECT_EQ(ERequestFailure::eTimeout, failure.first);
    EXPECT_EQ("no response from ECU Engine (0x0010) within P2* 200 ms after a response pending",
              failure.second);
}

// The pending at 10 ms replaces the 2 s of P2 by 100 ms, so the wait ends near 110 ms. If the
// longer bound were kept, the answer at 600 ms would be returned and FailureOf would fail the
// test.
TEST_F(RequestEngineTest, AResponsePendingStartsP2StarAlsoWhenItIsShorterThanP2)
{
    mTransport.Script(kEngine, {{10ms, kEngine, kPending}, {600ms, kEngine, kVin}});
    VEngineRequest request = Physical(kEngine, kReadVin);
    request.mP2 = 2s;
    request.mP2Star = 100ms;
    const auto failure = FailureOf(request);
    EXPECT_EQ(ERequestFailure::eTimeout, failure.first);
    EXPECT_EQ("no response from ECU Engine (0x0010) within P2* 100 ms after a response pending",
              failure.second);
}

// 0x84 is sub-function 0x04 with the suppress bit 0x80. The bit silences only a positive response,
// so a refusal is still awaited and returned.
TEST_F(RequestEngineTest, ASuppressedPositiveResponseStillBringsItsNegativeResponse)
{
    mTransport.Script(kEngine, {{5ms, kEngine, {0x7F, 0x10, 0x12}}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Physical(kEngine, {0x10, 0x84}));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ((VBytes{0x7F, 0x10, 0x12}), responses[0].mBytes);
}

// Silence means success here, which is known only once P2 has passed without a refusal: the result
// is empty, nothing is thrown, and the call takes at least 60 ms.
TEST_F(RequestEngineTest, ASuppressedPositiveResponseWaitsP2ForANegativeOneAndHasNone)
{
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THAT(mEngine.Request(Physical(kEngine, {0x3E, 0x80})), IsEmpty());
    EXPECT_GE(std::chrono::steady_clock::now() - started, 60ms);
    EXPECT_EQ(1u, mTransport.Sent().size());
}

// 0x81 is sub-function 0x01 with the suppress bit. The pending at 5 ms extends the wait to 205 ms,
// so the final code at 100 ms, past P2, is still caught.
TEST_F(RequestEngineTest, ASuppressedPositiveResponseWaitsThroughAResponsePendingForTheCode)
{
    mTransport.Script(kEngine,
                      {{5ms, kEngine, {0x7F, 0x31, 0x78}}, {100ms, kEngine, {0x7F, 0x31, 0x22}}});
    const std::vector<VDiagResponse> responses =
        mEngine.Request(Physical(kEngine, {0x31, 0x81, 0xFF, 0x00}));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ((VBytes{0x7F, 0x31, 0x22}), responses[0].mBytes);
}

// 0x50 answers 0x10, so the response matches the request, yet the caller asked for none and gets
// an empty list.
TEST_F(RequestEngineTest, APositiveResponseSentThoughSuppressedIsNotHandedOut)
{
    mTransport.Script(kEngine, {{5ms, kEngine, {0x50, 0x03, 0x00, 0x32, 0x01, 0xF4}}});
    EXPECT_THAT(mEngine.Request(Physical(kEngine, {0x10, 0x83})), IsEmpty());
}

// The script hangs on the functional address, its reply on the member's own, which is how the
// response gets the name Gearbox. The silent engine adds no entry and no failure.
TEST_F(RequestEngineTest, AFunctionalSuppressedRequestHasTheMembersNegativeResponses)
{
    mTransport.Script(kFunctional, {{5ms, kGearbox, {0x7F, 0x10, 0x22}}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Functional({0x10, 0x83}));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ("Gearbox", responses[0].mEcu);
    EXPECT_EQ((VBytes{0x7F, 0x10, 0x22}), responses[0].mBytes);
}

// The pending announces a final code that never follows. For a suppressed request that is no
// timeout failure, and the pending itself is not returned either.
TEST_F(RequestEngineTest, AFunctionalSuppressedRequestEndsWithoutAMembersFinalCode)
{
    mTransport.Script(kFunctional, {{5ms, kEngine, {0x7F, 0x3E, 0x78}}});
    EXPECT_THAT(mEngine.Request(Functional({0x3E, 0x80})), IsEmpty());
}

// 0x81 has its top bit set, but in service 0x22 this byte belongs to the data identifier 81 90.
// Taken for a suppress bit, it would turn the answer into an empty list.
TEST_F(RequestEngineTest, TheSuppressBitOfAServiceWithoutSubFunctionIsAnOrdinaryByte)
{
    const VBytes readDid81 = {0x22, 0x81, 0x90};
    mTransport.Script(kEngine, {{5ms, kEngine, {0x62, 0x81, 0x90, 0x01}}});
    EXPECT_EQ(1u, mEngine.Request(Physical(kEngine, readDid81)).size());
}

// Each of the first three replies misses on one point: the wrong source, a positive response to
// service 0x10, a refusal of service 0x10. They neither end the wait nor fail it, and the fourth
// is the answer.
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

// Both replies start with 0x62; only the identifier tells F1 8C from the requested F1 90, so
// matching by service alone would return kSerial.
TEST_F(RequestEngineTest, AResponseEchoingAnotherDataIdentifierIsNotTheAnswer)
{
    mTransport.Script(kEngine, {{5ms, kEngine, kSerial}, {10ms, kEngine, kVin}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Physical(kEngine, kReadVin));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(kVin, responses[0].mBytes);
}

// The ECU refuses the first request after its P2, while it may still (P2* of 2 s). A negative
// response names no DID: the next request of the service goes out only once that one came (its
// own bound ends before the 2 s do), and gets its own answer.
TEST_F(RequestEngineTest, ALateResponseIsNotTheAnswerOfTheNextRequestOfItsService)
{
    const VBytes lateRefusal = {0x7F, 0x22, 0x22};
    StrictMock<testing::MockFunction<void(const std::string&)>> observed;
    {
        // The order is the point: the second send may come only after the late refusal was
        // delivered.
        testing::InSequence order;
        EXPECT_CALL(observed, Call("sent to 0x0010"));
        EXPECT_CALL(observed, Call(Uds::ToHex(lateRefusal)));
        EXPECT_CALL(observed, Call("sent to 0x0010"));
        EXPECT_CALL(observed, Call(Uds::ToHex(kSerial)));
    }
    Observe(observed.AsStdFunction());
    mTransport.Script(kEngine, {{800ms, kEngine, lateRefusal}});
    VEngineRequest readVin = Physical(kEngine, kReadVin);
    readVin.mP2Star = 2s;
    EXPECT_EQ(ERequestFailure::eTimeout, FailureOf(readVin).first);
    // A script applies to later sends only; the refusal due at 800 ms is already queued and still
    // comes.
    mTransport.Script(kEngine, {{5ms, kEngine, kSerial}});
    VEngineRequest readSerial = Physical(kEngine, kReadSerial);
    readSerial.mP2Star = 2s;
    // Issued at about 60 ms, the request may run until about 1560 ms: enough for the refusal at
    // 800 ms and the answer 5 ms after the send, too short to sit out the earlier request's 2 s.
    readSerial.mTimeout = 1500ms;
    const std::vector<VDiagResponse> responses = mEngine.Request(readSerial);
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(kSerial, responses[0].mBytes);
}

TEST_F(RequestEngineTest, ARequestWaitingForAnEarlierLateResponseFailsWithinItsOwnTimeoutUnsent)
{
    VEngineRequest readVin = Physical(kEngine, kReadVin);
    // Keeps a late answer to the first request possible for 10 s, a hundred times the second
    // request's timeout.
    readVin.mP2Star = 10s;
    EXPECT_EQ(ERequestFailure::eTimeout, FailureOf(readVin).first);
    VEngineRequest readSerial = Physical(kEngine, kReadSerial);
    readSerial.mTimeout = 100ms;
    const auto failure = FailureOf(readSerial);
    EXPECT_EQ(ERequestFailure::eTimeout, failure.first);
    EXPECT_EQ("the request's timeout of 100 ms passed while ECU Engine (0x0010) might still "
              "answer an earlier 0x22 request late",
              failure.second);
    // Still one: the second request failed while held back, before it reached the transport.
    EXPECT_EQ(1u, mTransport.Sent().size());
}

TEST_F(RequestEngineTest, ALateResponseIsWaitedForNoLongerThanP2Star)
{
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ERequestFailure::eTimeout, FailureOf(Physical(kEngine, kReadVin)).first);
    // Nothing late ever comes for the first request, so the hold has to lapse by itself: 60 ms of
    // P2 and 200 ms of P2* make the 260 ms checked below.
    mTransport.Script(kEngine, {{5ms, kEngine, kSerial}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Physical(kEngine, kReadSerial));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(kSerial, responses[0].mBytes);
    // P2 of the first request, then the drain of P2* that follows its end: a bound from below,
    // which a loaded machine only lengthens.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 260ms);
}

// Waiting for the other service's late answer would take 10 s, twice the request's own bound.
TEST_F(RequestEngineTest, ALateResponseHoldsNoRequestOfAnotherService)
{
    VEngineRequest readVin = Physical(kEngine, kReadVin);
    readVin.mP2Star = 10s;
    EXPECT_EQ(ERequestFailure::eTimeout, FailureOf(readVin).first);
    mTransport.Script(kEngine, {{5ms, kEngine, {0x50, 0x03}}});
    VEngineRequest session = Physical(kEngine, {0x10, 0x03});
    session.mTimeout = 5s;
    EXPECT_EQ(1u, mEngine.Request(session).size());
}

// A member may keep quiet on a functional request by rule; its silence holds no later request.
TEST_F(RequestEngineTest, AMembersSilenceOnAFunctionalRequestHoldsNoLaterRequest)
{
    VEngineRequest functional = Functional(kReadVin);
    // Were the engine's silence treated like that after a physical request, its next 0x22 request
    // would be held for up to 10 s and fail at its own timeout of 5 s.
    functional.mP2Star = 10s;
    mTransport.Script(kFunctional, {{5ms, kGearbox, kVin}});
    EXPECT_EQ(1u, mEngine.Request(functional).size());
    mTransport.Script(kEngine, {{5ms, kEngine, kVin}});
    VEngineRequest readVin = Physical(kEngine, kReadVin);
    readVin.mTimeout = 5s;
    EXPECT_EQ(1u, mEngine.Request(readVin).size());
}

// Each pending starts another 200 ms and the next comes 20 ms later, so P2* does not run out while
// the script lasts. Only mTimeout ends the wait, 300 ms into the 3 s scripted.
TEST_F(RequestEngineTest, TheRequestsTimeoutBoundsTheWholeWaitThroughResponsesPending)
{
    mTransport.Script(kEngine, PendingEvery(20ms, 3s));
    VEngineRequest request = Physical(kEngine, kReadVin);
    request.mTimeout = 300ms;
    const auto failure = FailureOf(request);
    EXPECT_EQ(ERequestFailure::eTimeout, failure.first);
    EXPECT_EQ("no response from ECU Engine (0x0010) within the request's timeout of 300 ms",
              failure.second);
}

// The same stream of pendings, but without mTimeout: the completion timeout of the pending
// handling ends the wait, and the text names that parameter instead.
TEST_F(RequestEngineTest, TheResponsePendingCompletionTimeoutEndsTheWait)
{
    mTransport.Script(kEngine, PendingEvery(20ms, 3s));
    VEngineRequest request = Physical(kEngine, kReadVin);
    request.mResponsePending.mCompletionTimeout = 300ms;
    const auto failure = FailureOf(request);
    EXPECT_EQ(ERequestFailure::eTimeout, failure.first);
    EXPECT_EQ("no response from ECU Engine (0x0010) within CP_RC78CompletionTimeout 300 ms of "
              "responses pending",
              failure.second);
}

TEST_F(RequestEngineTest, UnlimitedResponsePendingOutlastsTheCompletionTimeout)
{
    mTransport.Script(kEngine, {{10ms, kEngine, kPending},
                                {100ms, kEngine, kPending},
                                {190ms, kEngine, kPending},
                                {280ms, kEngine, kVin}});
    VEngineRequest request = Physical(kEngine, kReadVin);
    // The fields are handling, request time and completion timeout. If the 50 ms counted under
    // eUnlimited, the wait would be over before the answer at 280 ms; the gaps of 90 ms stay
    // within P2*.
    request.mResponsePending = {ECodeHandling::eUnlimited, {}, 50ms};
    const std::vector<VDiagResponse> responses = mEngine.Request(request);
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(kVin, responses[0].mBytes);
}

// With eDisabled, 7F 22 78 is final like another refusal: it ends the request at 10 ms, and the
// answer at 20 ms is not waited for.
TEST_F(RequestEngineTest, AResponsePendingWhoseHandlingIsDisabledIsTheResponse)
{
    mTransport.Script(kEngine, {{10ms, kEngine, kPending}, {20ms, kEngine, kVin}});
    VEngineRequest request = Physical(kEngine, kReadVin);
    request.mResponsePending.mHandling = ECodeHandling::eDisabled;
    const std::vector<VDiagResponse> responses = mEngine.Request(request);
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(kPending, responses[0].mBytes);
}

TEST_F(RequestEngineTest, ABusyAnswerIsAskedAgainAfterTheRequestTimeAndTheAnswerReturned)
{
    // Pointers to members let one loop test both codes: 0x21 is governed by mBusyRepeat, 0x23 by
    // mRoutineNotComplete.
    const std::pair<unsigned char, VCodeHandling VEngineRequest::*> codes[] = {
        {0x21, &VEngineRequest::mBusyRepeat}, {0x23, &VEngineRequest::mRoutineNotComplete}};
    for (const auto& code : codes)
    {
        StrictMock<testing::MockFunction<void(std::uint16_t)>> sent;
        {
            testing::InSequence order;
            EXPECT_CALL(sent, Call(kEngine));
            // The callback runs before Send looks up the script, so the new script already answers
            // this second message, while the first one met the busy answer.
            EXPECT_CALL(sent, Call(kEngine))
                .WillOnce(
                    [this](std::uint16_t) {
                        mTransport.Script(kEngine, {{5ms, kEngine, kVin}});
                    });
        }
        mTransport.OnSend(sent.AsStdFunction());
        mTransport.Script(kEngine, {{5ms, kEngine, {0x7F, 0x22, code.first}}});
        VEngineRequest request = Physical(kEngine, kReadVin);
        request.*code.second = {ECodeHandling::eUntilCompletion, 30ms, 5s};
        const std::vector<VDiagResponse> responses = mEngine.Request(request);
        ASSERT_EQ(1u, responses.size()) << int(code.first);
        EXPECT_EQ(kVin, responses[0].mBytes) << int(code.first);
        testing::Mock::VerifyAndClearExpectations(&sent);
        // The callback refers to sent, which ends with this turn of the loop.
        mTransport.OnSend(nullptr);
    }
    const std::vector<VSentMessage> messages = mTransport.Sent();
    ASSERT_EQ(4u, messages.size());
    for (const VSentMessage& message : messages)
        EXPECT_EQ(kReadVin, message.mBytes);
}

TEST_F(RequestEngineTest, ABusyAnswerIsFinalOnceTheRepeatWouldComeAfterTheCompletionTimeout)
{
    const VBytes busy = {0x7F, 0x22, 0x21};
    mTransport.Script(kEngine, {{5ms, kEngine, busy}});
    VEngineRequest request = Physical(kEngine, kReadVin);
    // A round takes about 35 ms, 5 ms until the busy answer and 30 ms until the repeat, so a few
    // fit into 100 ms. The count below asks for at least two, as a slow machine fits in fewer.
    request.mBusyRepeat = {ECodeHandling::eUntilCompletion, 30ms, 100ms};
    const std::vector<VDiagResponse> responses = mEngine.Request(request);
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(busy, responses[0].mBytes);
    EXPECT_GE(mTransport.Sent().size(), 2u);
}

TEST_F(RequestEngineTest, ABusyAnswerIsFinalWhenItsHandlingIsDisabledOrTheRequestFunctional)
{
    const VBytes busy = {0x7F, 0x22, 0x21};
    mTransport.Script(kEngine, {{5ms, kEngine, busy}});
    // Physical leaves mBusyRepeat at its default, under which a busy answer is not asked again.
    EXPECT_EQ(busy, mEngine.Request(Physical(kEngine, kReadVin)).at(0).mBytes);
    mTransport.Script(kFunctional, {{5ms, kGearbox, busy}});
    VEngineRequest functional = Functional(kReadVin);
    // eUnlimited has no effect on a functional request; the total of two sends shows that neither
    // request was repeated.
    functional.mBusyRepeat = {ECodeHandling::eUnlimited, 30ms, 5s};
    EXPECT_EQ(busy, mEngine.Request(functional).at(0).mBytes);
    EXPECT_EQ(2u, mTransport.Sent().size());
}

TEST_F(RequestEngineTest, AFunctionalRequestCollectsEveryMembersResponseInMemberOrder)
{
    const VBytes engineVin = {0x62, 0xF1, 0x90, 'E'};
    const VBytes gearboxVin = {0x62, 0xF1, 0x90, 'G'};
    // The gearbox answers first, yet the result follows mResponders, where the engine stands
    // first.
    mTransport.Script(kFunctional, {{5ms, kGearbox, gearboxVin}, {15ms, kEngine, engineVin}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Functional(kReadVin));
    ASSERT_EQ(2u, responses.size());
    EXPECT_EQ("Engine", responses[0].mEcu);
    EXPECT_EQ(engineVin, responses[0].mBytes);
    EXPECT_EQ("Gearbox", responses[1].mEcu);
    EXPECT_EQ(gearboxVin, responses[1].mBytes);
    EXPECT_EQ(kFunctional, mTransport.Sent().at(0).mTarget);
}

// The engine stays silent through P2. One member's answer is enough for a functional request to
// return, where a silent ECU makes a physical one fail with eTimeout.
TEST_F(RequestEngineTest, AFunctionalRequestEndsWithWhatCameInTime)
{
    mTransport.Script(kFunctional, {{5ms, kGearbox, kVin}});
    const std::vector<VDiagResponse> responses = mEngine.Request(Functional(kReadVin));
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ("Gearbox", responses[0].mEcu);
}

// The gearbox is done at 5 ms; the engine's pending at 10 ms extends the wait to 210 ms, so its
// answer at 150 ms still counts.
TEST_F(RequestEngineTest, AFunctionalRequestWaitsThroughAMembersResponsePending)
{
    mTransport.Script(kFunctional,
                      {{5ms, kGearbox, kVin}, {10ms, kEngine, kPending}, {150ms, kEngine, kVin}});
    EXPECT_EQ(2u, mEngine.Request(Functional(kReadVin)).size());
}

TEST_F(RequestEngineTest, ASecondRequestToABusyEcuIsRefusedAndTheFirstGoesOn)
{
    // The pending keeps the first request outstanding until 150 ms, well past P2, which leaves
    // time for the second to run into it.
    mTransport.Script(kEngine, {{5ms, kEngine, kPending}, {150ms, kEngine, kVin}});
    auto first = std::async(std::launch::async,
                            [this] { return mEngine.Request(Physical(kEngine, kReadVin)); });
    // Without this wait the second request could be the first to claim the ECU, and the roles
    // would be swapped.
    ASSERT_TRUE(mTransport.WaitForSent(1));
    const auto failure = FailureOf(Physical(kEngine, kReadVin));
    EXPECT_EQ(ERequestFailure::eBusy, failure.first);
    EXPECT_EQ("ECU Engine (0x0010) has a request outstanding; one request per ECU at a time",
              failure.second);
    EXPECT_EQ(1u, first.get().size());
    EXPECT_EQ(1u, mTransport.Sent().size());
}

// A suppressed functional tester present keeps sessions alive and awaits no answer: it goes out
// beside a member's outstanding request, which goes on.
TEST_F(RequestEngineTest, AFunctionalSuppressedTesterPresentGoesOutBesideABusyMember)
{
    mTransport.Script(kEngine, {{5ms, kEngine, kPending}, {150ms, kEngine, kVin}});
    auto busy = std::async(std::launch::async,
                           [this] { return mEngine.Request(Physical(kEngine, kReadVin)); });
    ASSERT_TRUE(mTransport.WaitForSent(1));
    EXPECT_THAT(mEngine.Request(Functional({0x3E, 0x80})), IsEmpty());
    EXPECT_THAT(busy.get(), ElementsAre(testing::Field(&VDiagResponse::mBytes, kVin)));
    // WaitForSent saw the physical request go out first, so the tester present is the second
    // entry.
    const std::vector<VSentMessage> sent = mTransport.Sent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(kFunctional, sent[1].mTarget);
    EXPECT_EQ((VBytes{0x3E, 0x80}), sent[1].mBytes);
}

// Only the tester present: another suppressed functional request awaits its members' negative
// responses, so it claims them.
TEST_F(RequestEngineTest, AnotherFunctionalSuppressedRequestIsRefusedByABusyMember)
{
    mTransport.Script(kEngine, {{5ms, kEngine, kPending}, {150ms, kEngine, kVin}});
    auto busy = std::async(std::launch::async,
                           [this] { return mEngine.Request(Physical(kEngine, kReadVin)); });
    ASSERT_TRUE(mTransport.WaitForSent(1));
    // 0x83 carries the same suppress bit as the tester present's 0x80, but the service differs;
    // the busy engine alone gets the whole request refused, though the gearbox is free.
    EXPECT_EQ(ERequestFailure::eBusy, FailureOf(Functional({0x10, 0x83})).first);
    EXPECT_EQ(1u, busy.get().size());
}

TEST_F(RequestEngineTest, AFunctionalRequestKeepsItsMembersBusy)
{
    mTransport.Script(kFunctional, {{5ms, kEngine, kPending},
                                    {5ms, kGearbox, kPending},
                                    {150ms, kEngine, kVin},
                                    {150ms, kGearbox, kVin}});
    auto functional =
        std::async(std::launch::async, [this] { return mEngine.Request(Functional(kReadVin)); });
    ASSERT_TRUE(mTransport.WaitForSent(1));
    // The message went to the functional address, but it claimed each responder, so a physical
    // request to the gearbox is refused while the group is waiting.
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
            if (target == kGearbox)
                gearboxSent.set_value();
        });
    mTransport.Script(kGearbox, {{5ms, kGearbox, kVin}});
    // The engine has no script, so this request waits for the Deliver call the test makes below.
    // It has its P2 of 60 ms for that; the gearbox's exchange in between takes about 5 ms.
    auto engine = std::async(std::launch::async,
                             [this] { return mEngine.Request(Physical(kEngine, kReadVin)); });
    ASSERT_TRUE(mTransport.WaitForSent(1));
    EXPECT_EQ(1u, mEngine.Request(Physical(kGearbox, kReadVin)).size());
    gearboxWasSent.wait();
    mEngine.Deliver(kEngine, kVin);
    EXPECT_EQ(1u, engine.get().size());
}

TEST_F(RequestEngineTest, EndingFailsWhatIsOutstandingWithTheReasonAndRefusesWhatComesLater)
{
    mTransport.Script(kEngine, {{10ms, kEngine, kPending}});
    auto outstanding =
        std::async(std::launch::async, [this] { return FailureOf(Physical(kEngine, kReadVin)); });
    ASSERT_TRUE(mTransport.WaitForSent(1));
    // Called from this thread while the request blocks on the other, which then fails with this
    // reason and text instead of running into P2*.
    mEngine.End(ERequestFailure::eEnded, "the network was stopped");
    mEngine.WaitUntilIdle();
    const auto failure = outstanding.get();
    EXPECT_EQ(ERequestFailure::eEnded, failure.first);
    EXPECT_EQ("the network was stopped", failure.second);
    // The end lasts: the gearbox had nothing outstanding and is refused all the same, with nothing
    // sent.
    EXPECT_EQ(ERequestFailure::eEnded, FailureOf(Physical(kGearbox, kReadVin)).first);
    EXPECT_EQ(1u, mTransport.Sent().size());
}

TEST_F(RequestEngineTest, AbortingFailsWhatIsOutstandingAndLetsLaterRequestsGo)
{
    mTransport.Script(kEngine, {{10ms, kEngine, kPending}});
    auto outstanding =
        std::async(std::launch::async, [this] { return FailureOf(Physical(kEngine, kReadVin)); });
    ASSERT_TRUE(mTransport.WaitForSent(1));
    // Unlike End, this fails only what is outstanding now: the next request to the same ECU and
    // service goes out and is answered.
    mEngine.Abort(ERequestFailure::eUnreachable, "the connection was lost");
    const auto failure = outstanding.get();
    EXPECT_EQ(ERequestFailure::eUnreachable, failure.first);
    EXPECT_EQ("the connection was lost", failure.second);
    mTransport.Script(kEngine, {{5ms, kEngine, kSerial}});
    EXPECT_THAT(mEngine.Request(Physical(kEngine, kReadSerial)),
                ElementsAre(testing::Field(&VDiagResponse::mBytes, kSerial)));
}

// What was on its way when the transport lost it may have arrived: it is not sent again.
TEST_F(RequestEngineTest, ASendCutShortByAnAbortIsNotRepeated)
{
    unsigned sends = 0;
    mTransport.OnSend(
        [&](std::uint16_t)
        {
            ++sends;
            // Runs from within Send, so the engine must not hold a lock there that Abort needs.
            // The reason given here, not the text thrown next, is what the caller sees.
            mEngine.Abort(ERequestFailure::eUnreachable, "the connection was lost");
            throw VRequestError(ERequestFailure::eUnreachable, "the entity closed the connection");
        });
    VEngineRequest request = Physical(kEngine, kReadVin);
    // Would allow three sends in all; the abort leaves it at one.
    request.mTransmitRepeats = 2;
    EXPECT_EQ("the connection was lost", FailureOf(request).second);
    EXPECT_EQ(1u, sends);
}

// The transport fails the send because the network is going: the caller learns of the end.
TEST_F(RequestEngineTest, ASendCutShortByTheEndFailsWithTheEndsReason)
{
    std::promise<void> ended;
    std::shared_future<void> wasEnded = ended.get_future().share();
    mTransport.OnSend(
        [&](std::uint16_t)
        {
            // Holds the send open until End was called, so the transport's failure meets an engine
            // that has already ended.
            wasEnded.wait();
            throw VRequestError(ERequestFailure::eUnreachable, "connection closed");
        });
    auto cutShort =
        std::async(std::launch::async, [this] { return FailureOf(Physical(kEngine, kReadVin)); });
    // WaitForSent would not help here, as a message whose callback throws does not count as sent.
    // If End comes before the request starts, that request is refused with eEnded too, so both
    // orders pass.
    mEngine.End(ERequestFailure::eEnded, "the network was stopped");
    ended.set_value();
    EXPECT_EQ(ERequestFailure::eEnded, cutShort.get().first);
}

TEST_F(RequestEngineTest, ASendFailureReachesTheCallerAndLeavesTheEcuFree)
{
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
    // Passes only if the failed send gave up its claim on the engine; otherwise this request would
    // end with eBusy.
    EXPECT_EQ(1u, mEngine.Request(Physical(kEngine, kReadVin)).size());
}

TEST_F(RequestEngineTest, AMessageTheTransportCouldNotDeliverGoesOutAgainAsOftenAsAllowed)
{
    const auto refuse = [](std::uint16_t)
    { throw VRequestError(ERequestFailure::eUnreachable, "target unreachable"); };
    StrictMock<testing::MockFunction<void(std::uint16_t)>> sent;
    {
        testing::InSequence order;
        // The first request is refused twice and gets through on the third try: one send and its
        // two repeats. The second may repeat once, so its second refusal is final and reaches the
        // caller.
        EXPECT_CALL(sent, Call(kEngine)).Times(2).WillRepeatedly(refuse);
        EXPECT_CALL(sent, Call(kEngine));
        EXPECT_CALL(sent, Call(kEngine)).Times(2).WillRepeatedly(refuse);
    }
    mTransport.OnSend(sent.AsStdFunction());
    mTransport.Script(kEngine, {{5ms, kEngine, kVin}});
    VEngineRequest request = Physical(kEngine, kReadVin);
    request.mTransmitRepeats = 2;
    EXPECT_EQ(1u, mEngine.Request(request).size());
    request.mTransmitRepeats = 1;
    const auto failure = FailureOf(request);
    EXPECT_EQ(ERequestFailure::eUnreachable, failure.first);
    EXPECT_EQ("target unreachable", failure.second);
}

TEST_F(RequestEngineTest, ARequestWithoutBytesIsRefusedUnsent)
{
    // FailureOf also returns eBadRequest when nothing was thrown, but then it has already marked
    // the test as failed.
    EXPECT_EQ(ERequestFailure::eBadRequest, FailureOf(Physical(kEngine, {})).first);
    EXPECT_THAT(mTransport.Sent(), IsEmpty());
}

} // namespace
