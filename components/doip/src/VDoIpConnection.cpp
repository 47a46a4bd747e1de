#include "DoIp/VDoIpConnection.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio.hpp>

#include "AsioErrors.h"
#include "DoIp/VFrameReader.h"
#include "Platform/HexText.h"
#include "VTcpByteStream.h"
#include "VTlsClient.h"

namespace DoIp
{
namespace
{

using VClock = std::chrono::steady_clock;

// A frame the entity takes nothing of for this long has lost the connection.
const std::chrono::milliseconds kSendTimeout(2000);
// A caller whose frame is queued behind another write returns while what is queued is no more
// than this; beyond, it waits until its frame went out, so that an entity that takes nothing
// holds up callers rather than memory.
constexpr std::size_t kQueuedUnwaited = 16 * 1024;
// How long after its caller gave up a message's acknowledgement is still expected, so that a late
// one is not taken for the next message's.
const std::chrono::milliseconds kLateAckGrace(2000);
// The bytes of a message kept to hold an acknowledgement's echo of them against.
constexpr std::size_t kEchoKept = 32;
// The bytes of an unexpected message a fault shows.
constexpr std::size_t kBytesShown = 8;
constexpr std::uint8_t kNegativeResponse = 0x7F;
constexpr std::uint8_t kPositiveResponseOffset = 0x40;

enum class EState
{
    eIdle,
    eOpen,
    eLost,
    eClosed
};

std::string Hex4(std::uint16_t value)
{
    return HexText(value, 4);
}

// The first bytes of a message, for a fault that names what came.
std::string LeadingBytes(const VBytes& bytes)
{
    std::string text;
    for (std::size_t index = 0; index < std::min(bytes.size(), kBytesShown); ++index)
        text += (index == 0 ? "" : " ") + HexText(bytes[index], 2);
    return bytes.size() > kBytesShown ? text + " ..." : text;
}

// A copy that shares no text with the original: the standard library's error text is shared
// between copies, and a copy handed to another thread must not keep it shared with one this
// thread goes on using.
VDoIpError Detached(const VDoIpError& error)
{
    return VDoIpError(error.Kind(), std::string(error.what()), error.Code(), error.MidFrame());
}

// Each waiter has a condition of its own, so that an acknowledgement wakes the one caller it is
// for, not every one waiting.
struct VAckWaiter
{
    bool mbDone = false;
    std::optional<VDoIpError> mError;
    std::condition_variable mDone;
    // The first bytes of an answer of the message's service that its ECU sent while the
    // acknowledgement was awaited, for the failure if none comes.
    std::string mAnswerBeforeAck;
};

// A diagnostic message sent and not yet acknowledged. Its caller may have given up (no waiter):
// then it stays for a while to take its late acknowledgement.
struct VSentMessage
{
    std::uint16_t mTargetAddress = 0;
    VBytes mStart; // the first kEchoKept bytes of the UDS data
    std::size_t mLength = 0;
    // Shared, so that the I/O thread can wake it after letting go of the lock.
    std::shared_ptr<VAckWaiter> mpWaiter;
    std::chrono::steady_clock::time_point mForgetAt{};

    // Whether an acknowledgement's previous-message bytes can be this message's; none always can.
    bool IsEchoedBy(const VBytes& echo) const
    {
        if (echo.size() > mLength)
            return false;
        const std::size_t compared = std::min(echo.size(), mStart.size());
        return std::equal(echo.begin(), echo.begin() + static_cast<std::ptrdiff_t>(compared),
                          mStart.begin());
    }

    // Whether a response can be this message's by its service: the positive or the negative
    // response to it. An answer to another service may be an earlier message's late one.
    bool IsAnsweredBy(const VBytes& response) const
    {
        const std::uint8_t service = mStart[0];
        if (response.empty())
            return false;
        if (response[0] == kNegativeResponse)
            return response.size() >= 2 && response[1] == service;
        return response[0] == static_cast<std::uint8_t>(service + kPositiveResponseOffset);
    }
};

struct VActivationWaiter
{
    std::uint16_t mTesterAddress = 0;
    bool mbDone = false;
    // 0x11 came: the final response is still to come.
    bool mbConfirmationPending = false;
    std::optional<VRoutingActivationResponse> mResponse;
    std::optional<VDoIpError> mError;
    std::condition_variable mDone;
};

} // namespace

class VDoIpConnection::VImpl
{
public:
    VImpl(IDoIpListener* pListener, VConnectionSettings settings)
        : mpListener(pListener), mSettings(settings),
          mReader(settings.mMaxPayloadLength, settings.mProtocolVersion)
    {
    }

    ~VImpl()
    {
        Close();
        // Closed from the listener, Close could not wait for the I/O thread; now it can.
        if (mThread.joinable())
            mThread.join();
    }

    void Connect(const VEndpoint& endpoint, std::chrono::milliseconds timeout);
    VRoutingActivation ActivateRouting(std::uint16_t testerAddress,
                                       std::chrono::milliseconds timeout,
                                       std::uint8_t activationType,
                                       const std::optional<std::array<std::uint8_t, 4>>& oem);
    void SendDiagnostic(std::uint16_t targetAddress, const std::vector<std::uint8_t>& userData,
                        std::chrono::milliseconds ackTimeout);
    void Close();
    bool IsOpen() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mState == EState::eOpen;
    }
    const VEndpoint& Endpoint() const { return mEndpoint; }

private:
    std::string Prefix() const { return "DoIP entity " + mEndpoint.ToString(); }
    VDoIpError Error(EDoIpError kind, const std::string& cause, std::uint8_t code = 0,
                     bool midFrame = false) const
    {
        return VDoIpError(kind, Prefix() + ": " + cause, code, midFrame);
    }
    // The same error with the step it ended named before its cause.
    VDoIpError InStep(const std::string& step, const VDoIpError& error) const
    {
        std::string cause = error.what();
        const std::string prefix = Prefix() + ": ";
        if (cause.compare(0, prefix.size(), prefix) == 0)
            cause.erase(0, prefix.size());
        return Error(error.Kind(), step + ": " + cause, error.Code(), error.MidFrame());
    }
    std::string VersionText() const { return HexText(mSettings.mProtocolVersion, 2); }
    bool OnIoThread() const { return std::this_thread::get_id() == mIoThreadId; }
    // Throws what keeps a blocking call from going on; called with the mutex held.
    void CheckUsable(const char* pCall) const;

    // With the mutex held, right after the frame's waiter was registered, so that frames go out
    // whole and in that order. A caller that finds no write under way writes its frame itself,
    // and what is queued meanwhile after it; one that finds a write under way queues its frame
    // for that writer and returns, or waits until it went out when much is queued. Throws
    // eConnectionClosed when the frame cannot go out whole (the stream is broken then, and the
    // reader reports the loss), and eClosed when a Close came first. The I/O thread only queues.
    void Write(std::unique_lock<std::mutex>& lock, const VBytes& frame);
    // A caller's write on its own thread of what is queued, its own frame among it, and then of
    // what is queued meanwhile, sparing the I/O thread a wake-up; what the stream does not take at
    // once is left to the I/O thread.
    void WriteDirectly(std::unique_lock<std::mutex>& lock);
    // Hands what is queued to the I/O thread, which writes it; with the mutex held.
    void LeaveToIoThread();
    // The I/O thread's writes, with the mutex held: the next batch of what is queued.
    void WriteQueued();
    void OnWritten(const boost::system::error_code& error, std::size_t size);
    void OnSendTimer(const boost::system::error_code& error);
    // With the mutex held: the stream is broken; the cause is kept for the report of the loss.
    VDoIpError FailSend(const std::string& cause);
    void ThrowIfWriteFailed() const;

    // The I/O thread's own. EndIo closes the stream and ends the loop.
    void EndIo();
    void Read();
    // False when the I/O thread is done reading: closed, lost or out of step.
    bool OnRead(const boost::system::error_code& error, std::size_t size);
    void HandleFrame(const VFrame& frame);
    void HandleFault(const VReadFault& fault);
    void HandleAck(const VDiagnosticAck& ack, bool positive);
    // The waiter the acknowledgement is for, done; none when it is for no one waiting.
    std::shared_ptr<VAckWaiter> TakeAck(const VDiagnosticAck& ack, bool positive);
    // With the mutex held: notes the response on the message of its ECU and service whose
    // acknowledgement is still awaited. The response still goes on: it may be an earlier
    // message's of the same service, which the connection cannot tell from a missing
    // acknowledgement.
    void NoteAnswerBeforeAck(const VDiagnosticMessage& response);
    void HandleActivationResponse(const VFrame& frame);
    // Drops the messages whose late acknowledgement is no longer expected; with the mutex held.
    void ForgetAbandoned();
    // An answer of the I/O thread's own, queued behind the callers' frames.
    void Reply(const VBytes& frame);
    void Lose(const VDoIpError& cause);
    void FailWaiters(const VDoIpError& error);
    bool IsClosed()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mState == EState::eClosed;
    }

    IDoIpListener* mpListener;
    const VConnectionSettings mSettings;
    VEndpoint mEndpoint;

    // Run by the caller of Connect until it is connected, then by the I/O thread alone, which
    // sleeps in it while nothing comes: no timer runs unless a write is under way.
    boost::asio::io_context mIo;
    boost::asio::ip::tcp::socket mSocket{mIo};
    // With TLS, its context and the handshake; outlives the stream.
    std::unique_ptr<VTlsClient> mpTls;
    std::unique_ptr<IByteStream> mpStream;
    // Armed while the I/O thread writes: how long the entity may take no byte.
    boost::asio::steady_timer mSendTimer{mIo};
    std::thread mThread;

    // The I/O thread's alone once it runs.
    VFrameReader mReader;
    std::array<std::uint8_t, 4096> mReadBuffer{};

    mutable std::mutex mMutex;
    // The writes' progress, for the callers that wait for their frame to go out.
    std::condition_variable mWritesChanged;
    EState mState = EState::eIdle;
    // Why a send broke the stream, for the reader's report of the loss.
    std::optional<VDoIpError> mSendFailure;
    // Frames queued while a write is under way; the next writer takes them all. Counted, so that
    // a caller knows when its own has gone out.
    VBytes mPendingFrames;
    std::uint64_t mQueuedFrames = 0;
    std::uint64_t mWrittenFrames = 0;
    // A write is under way, a caller's or the I/O thread's.
    bool mbWriting = false;
    // ... and it is a caller's, on its own thread: the stream must not close meanwhile.
    bool mbWritingDirectly = false;
    // The I/O thread's batch: the bytes, how many went out, the frame count once all did.
    VBytes mBatch;
    std::size_t mBatchWritten = 0;
    std::uint64_t mBatchUpTo = 0;
    // The stream is to end once what is queued went out (after the NACK of a fatal fault).
    bool mbShutDownWhenWritten = false;
    bool mbConnecting = false;
    std::thread::id mIoThreadId;
    std::uint16_t mTesterAddress = 0;
    bool mbActivated = false;
    VActivationWaiter* mpActivation = nullptr;
    std::list<VSentMessage> mSent;
};

void VDoIpConnection::VImpl::CheckUsable(const char* pCall) const
{
    if (mState == EState::eClosed)
        throw Error(EDoIpError::eClosed, "the connection is closed");
    if (mState == EState::eIdle)
        throw Error(EDoIpError::eClosed, "the connection is not open");
    if (mState == EState::eLost)
        throw Error(EDoIpError::eConnectionClosed, "the connection was lost");
    // Only while the I/O thread runs: a thread made after it ended may be given its id.
    if (OnIoThread())
        throw Error(EDoIpError::eWrongThread,
                    std::string(pCall) + " called from the connection's own listener");
}

void VDoIpConnection::VImpl::Connect(const VEndpoint& endpoint, std::chrono::milliseconds timeout)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mState != EState::eIdle)
            throw VDoIpError(EDoIpError::eClosed, "DoIP connection to " + endpoint.ToString() +
                                                      ": a connection connects once only");
        mEndpoint = endpoint;
        mbConnecting = true;
    }
    // TLS: its files are checked before anything is sent.
    if (mSettings.mTls)
        mpTls = std::make_unique<VTlsClient>(*mSettings.mTls, Prefix() + ": ");
    // Until the I/O thread runs, the caller's thread runs the connection's handlers.
    boost::asio::ip::tcp::resolver resolver(mIo);
    std::optional<boost::system::error_code> outcome;
    resolver.async_resolve(endpoint.mHost, std::to_string(endpoint.mPort),
                           [&](const boost::system::error_code& error,
                               const boost::asio::ip::tcp::resolver::results_type& results)
                           {
                               if (error)
                               {
                                   outcome = error;
                                   return;
                               }
                               boost::asio::async_connect(
                                   mSocket, results,
                                   [&](const boost::system::error_code& connectError,
                                       const boost::asio::ip::tcp::endpoint&)
                                   { outcome = connectError; });
                           });
    mIo.run_for(timeout);
    // A connection made while the attempt is being called off still came too late.
    const bool timedOut = !outcome;
    if (timedOut)
    {
        resolver.cancel();
        boost::system::error_code ignored;
        mSocket.close(ignored);
        mIo.restart();
        mIo.run();
    }
    mIo.restart();
    // TLS: the handshake, run as the connect was, within a timeout of its own.
    std::optional<boost::system::error_code> handshake;
    if (mpTls && !timedOut && !*outcome && !IsClosed())
    {
        mpTls->StartHandshake(std::move(mSocket),
                              [&](const boost::system::error_code& error) { handshake = error; });
        mIo.run_for(timeout);
        // What the abandoned handshake completes with is no outcome: it timed out.
        if (!handshake)
        {
            mpTls->Abandon();
            mIo.restart();
            mIo.run();
            handshake.reset();
        }
        mIo.restart();
    }

    std::lock_guard<std::mutex> lock(mMutex);
    mbConnecting = false;
    if (mState == EState::eClosed)
    {
        boost::system::error_code ignored;
        mSocket.close(ignored);
        if (mpTls)
            mpTls->Abandon();
        throw Error(EDoIpError::eClosed, "closed while connecting");
    }
    if (timedOut)
        throw Error(EDoIpError::eTimeout,
                    "no connection within " + std::to_string(timeout.count()) + " ms");
    if (*outcome)
        throw SocketError(Prefix(), "connect", *outcome);
    try
    {
        if (mpTls)
            mpStream = mpTls->Secured(handshake, timeout);
        else
            mpStream = std::make_unique<VTcpByteStream>(std::move(mSocket));
    }
    catch (const boost::system::system_error& error)
    {
        boost::system::error_code ignored;
        mSocket.close(ignored);
        throw SocketError(Prefix(), "set the socket up", error.code());
    }
    mState = EState::eOpen;
    Read();
    mThread = std::thread([this] { mIo.run(); });
    mIoThreadId = mThread.get_id();
}

VRoutingActivation VDoIpConnection::VImpl::ActivateRouting(
    std::uint16_t testerAddress, std::chrono::milliseconds timeout, std::uint8_t activationType,
    const std::optional<std::array<std::uint8_t, 4>>& oem)
{
    VActivationWaiter waiter;
    VRoutingActivationRequest request;
    request.mSourceAddress = testerAddress;
    request.mActivationType = activationType;
    request.mOemSpecific = oem;
    const VBytes frame = EncodeFrame(EPayloadType::eRoutingActivationRequest, Encode(request),
                                     mSettings.mProtocolVersion);
    std::unique_lock<std::mutex> lock(mMutex);
    CheckUsable("ActivateRouting");
    if (mpActivation)
        throw Error(EDoIpError::eInvalidArgument, "a routing activation is already under way");
    mpActivation = &waiter;
    waiter.mTesterAddress = testerAddress;
    // An activated connection keeps its address until another is activated.
    if (!mbActivated)
        mTesterAddress = testerAddress;
    try
    {
        Write(lock, frame);
    }
    catch (const VDoIpError&)
    {
        mpActivation = nullptr;
        throw;
    }
    const bool done = waiter.mDone.wait_for(lock, timeout, [&] { return waiter.mbDone; });
    mpActivation = nullptr;
    const std::string step = "routing activation of tester " + Hex4(testerAddress) +
                             " (protocol version " + VersionText() + ")";
    if (!done && waiter.mbConfirmationPending)
        throw Error(EDoIpError::eTimeout,
                    step + ": the entity asked for confirmation (" +
                        RoutingActivationCodeName(kRoutingConfirmationRequired) +
                        ") and gave no final response within " + std::to_string(timeout.count()) +
                        " ms");
    if (!done)
        throw Error(EDoIpError::eTimeout, step + ": no routing activation response within " +
                                              std::to_string(timeout.count()) + " ms");
    if (waiter.mError)
        throw InStep(step, *waiter.mError);
    const VRoutingActivationResponse& response = *waiter.mResponse;
    if (response.mCode != kRoutingSuccessfullyActivated)
        throw Error(EDoIpError::eActivationDenied,
                    step + " denied: " + RoutingActivationCodeName(response.mCode), response.mCode);
    mbActivated = true;
    mTesterAddress = testerAddress;
    return VRoutingActivation{testerAddress, response.mEntityAddress, response.mCode};
}

void VDoIpConnection::VImpl::SendDiagnostic(std::uint16_t targetAddress,
                                            const std::vector<std::uint8_t>& userData,
                                            std::chrono::milliseconds ackTimeout)
{
    const auto pWaiter = std::make_shared<VAckWaiter>();
    VAckWaiter& waiter = *pWaiter;
    // Registered and queued under one lock, so that acknowledgements come in waiting order.
    std::unique_lock<std::mutex> lock(mMutex);
    CheckUsable("SendDiagnostic");
    if (userData.empty())
        throw Error(EDoIpError::eInvalidArgument,
                    "a diagnostic message to " + Hex4(targetAddress) + " needs UDS bytes");
    if (!mbActivated)
        throw Error(EDoIpError::eNotActivated, "a diagnostic message to " + Hex4(targetAddress) +
                                                   " before routing activation");
    ForgetAbandoned();
    VSentMessage sent;
    sent.mTargetAddress = targetAddress;
    sent.mStart.assign(userData.begin(), userData.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                userData.size(), kEchoKept)));
    sent.mLength = userData.size();
    sent.mpWaiter = pWaiter;
    auto position = mSent.insert(mSent.end(), std::move(sent));
    try
    {
        Write(lock, EncodeFrame(EPayloadType::eDiagnosticMessage,
                                Encode(VDiagnosticMessage{mTesterAddress, targetAddress, userData}),
                                mSettings.mProtocolVersion));
    }
    catch (const VDoIpError&)
    {
        if (!waiter.mbDone)
            mSent.erase(position);
        // A loss or a close meanwhile has taken the waiter out already, with its cause.
        else if (waiter.mError)
            throw *waiter.mError;
        throw;
    }
    const bool done = waiter.mDone.wait_for(lock, ackTimeout, [&] { return waiter.mbDone; });
    if (!done)
    {
        // Its acknowledgement may still come; it is this message's, not the next one's.
        position->mpWaiter = nullptr;
        position->mForgetAt = VClock::now() + kLateAckGrace;
        std::string failure = "no acknowledgement of the diagnostic message to " +
                              Hex4(targetAddress) + " within " +
                              std::to_string(ackTimeout.count()) +
                              " ms (the message was of protocol version " + VersionText() + ")";
        if (!waiter.mAnswerBeforeAck.empty())
            failure += "; ECU " + Hex4(targetAddress) + " sent a diagnostic message (" +
                       waiter.mAnswerBeforeAck +
                       ") without acknowledging the request first, where ISO 13400-2 has the "
                       "acknowledgement (0x8002) come before the response";
        throw Error(EDoIpError::eTimeout, failure);
    }
    if (waiter.mError)
        throw *waiter.mError;
}

void VDoIpConnection::VImpl::Close()
{
    std::unique_lock<std::mutex> lock(mMutex);
    if (mState == EState::eClosed)
        return;
    mState = EState::eClosed;
    FailWaiters(Error(EDoIpError::eClosed, "the connection was closed"));
    // Connect runs the handlers in its own thread until it is done; it closes the socket.
    if (mbConnecting)
    {
        mIo.stop();
        return;
    }
    if (!mThread.joinable())
        return;
    // A caller's write never waits, so it ends soon; the stream stays until it has.
    mWritesChanged.wait(lock, [this] { return !mbWritingDirectly; });
    lock.unlock();
    // The I/O thread's loop ends with the stream: also where a closed socket does not end the read
    // under way (under Wine), nothing is run after this.
    if (OnIoThread())
        return EndIo();
    boost::asio::post(mIo, [this] { EndIo(); });
    mThread.join();
    // A lost connection's I/O thread may have ended before the close came.
    mpStream->Close();
}

void VDoIpConnection::VImpl::EndIo()
{
    mpStream->Close();
    mSendTimer.cancel();
    mIo.stop();
}

void VDoIpConnection::VImpl::Write(std::unique_lock<std::mutex>& lock, const VBytes& frame)
{
    if (mSettings.mFrameObserver)
        mSettings.mFrameObserver(true, DecodeHeader(frame.data()).mPayloadType,
                                 frame.data() + kHeaderLength, frame.size() - kHeaderLength);
    const std::uint64_t mine = ++mQueuedFrames;
    mPendingFrames.insert(mPendingFrames.end(), frame.begin(), frame.end());
    if (OnIoThread())
    {
        if (!mbWriting)
            WriteQueued();
        return;
    }
    for (;;)
    {
        if (mWrittenFrames >= mine)
            return;
        if (mState == EState::eClosed)
            throw Error(EDoIpError::eClosed, "the connection was closed");
        ThrowIfWriteFailed();
        if (mState != EState::eOpen)
            throw Error(EDoIpError::eConnectionClosed, "the connection was lost");
        if (!mbWriting)
        {
            WriteDirectly(lock);
            continue;
        }
        // The writer takes it in its next batch. Its caller waits for the answer, which cannot
        // come sooner, and a failed write ends that wait too.
        if (mPendingFrames.size() <= kQueuedUnwaited)
            return;
        mWritesChanged.wait(lock);
    }
}

void VDoIpConnection::VImpl::WriteDirectly(std::unique_lock<std::mutex>& lock)
{
    mbWriting = true;
    // Frames queued meanwhile follow in batches, so that their callers need not wake to write.
    while (!mPendingFrames.empty())
    {
        VBytes batch;
        batch.swap(mPendingFrames);
        const std::uint64_t upTo = mQueuedFrames;
        mbWritingDirectly = true;
        lock.unlock();
        boost::system::error_code error;
        std::size_t taken = 0;
        while (taken < batch.size() && !error)
            taken += mpStream->WriteNow(
                boost::asio::buffer(batch.data() + taken, batch.size() - taken), error);
        lock.lock();
        mbWritingDirectly = false;
        mWritesChanged.notify_all();
        const bool wouldBlock =
            error == boost::asio::error::would_block || error == boost::asio::error::try_again;
        if (mState == EState::eClosed || (error && !wouldBlock))
        {
            mbWriting = false;
            if (mState == EState::eClosed)
                return;
            throw FailSend("cannot send: " + error.message());
        }
        if (taken < batch.size())
        {
            // The rest goes out first, then what was queued meanwhile, when the entity takes it.
            mPendingFrames.insert(mPendingFrames.begin(),
                                  batch.begin() + static_cast<std::ptrdiff_t>(taken), batch.end());
            return LeaveToIoThread();
        }
        mWrittenFrames = upTo;
    }
    mbWriting = false;
    // A lost connection still sends the NACK that says why, then ends.
    if (mbShutDownWhenWritten)
        mpStream->ShutDown();
}

void VDoIpConnection::VImpl::LeaveToIoThread()
{
    boost::asio::post(mIo,
                      [this]
                      {
                          std::lock_guard<std::mutex> lock(mMutex);
                          WriteQueued();
                      });
}

void VDoIpConnection::VImpl::WriteQueued()
{
    if (mPendingFrames.empty() || mState == EState::eClosed)
    {
        mPendingFrames.clear();
        mbWriting = false;
        mSendTimer.cancel();
        mWritesChanged.notify_all();
        if (mbShutDownWhenWritten)
            mpStream->ShutDown();
        return;
    }
    mBatch.swap(mPendingFrames);
    mPendingFrames.clear();
    mBatchWritten = 0;
    mBatchUpTo = mQueuedFrames;
    mbWriting = true;
    mSendTimer.expires_after(kSendTimeout);
    mSendTimer.async_wait([this](const boost::system::error_code& error) { OnSendTimer(error); });
    mpStream->AsyncWriteSome(boost::asio::buffer(mBatch),
                             [this](const boost::system::error_code& error, std::size_t size)
                             { OnWritten(error, size); });
}

void VDoIpConnection::VImpl::OnWritten(const boost::system::error_code& error, std::size_t size)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (error)
    {
        mbWriting = false;
        mSendTimer.cancel();
        mWritesChanged.notify_all();
        if (mState != EState::eClosed && !mSendFailure)
            FailSend("cannot send: " + error.message());
        return;
    }
    mBatchWritten += size;
    if (mBatchWritten < mBatch.size())
    {
        // The entity took some: it has the full time again for the rest.
        mSendTimer.expires_after(kSendTimeout);
        mSendTimer.async_wait([this](const boost::system::error_code& timerError)
                              { OnSendTimer(timerError); });
        mpStream->AsyncWriteSome(
            boost::asio::buffer(mBatch.data() + mBatchWritten, mBatch.size() - mBatchWritten),
            [this](const boost::system::error_code& writeError, std::size_t written)
            { OnWritten(writeError, written); });
        return;
    }
    mBatch.clear();
    mWrittenFrames = mBatchUpTo;
    mWritesChanged.notify_all();
    WriteQueued();
}

void VDoIpConnection::VImpl::OnSendTimer(const boost::system::error_code& error)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Cancelled, re-armed after it had run out, or the write is over.
    if (error || !mbWriting || mSendFailure || mState != EState::eOpen ||
        mSendTimer.expiry() > std::chrono::steady_clock::now())
        return;
    FailSend("the entity took nothing for " + std::to_string(kSendTimeout.count()) +
             " ms of a frame being sent");
}

VDoIpError VDoIpConnection::VImpl::FailSend(const std::string& cause)
{
    const VDoIpError error = Error(EDoIpError::eConnectionClosed, cause);
    if (!mSendFailure)
        mSendFailure = Detached(error);
    mWritesChanged.notify_all();
    // The entity sees the end at once; the I/O thread reports the loss.
    mpStream->ShutDown();
    boost::asio::post(mIo, [this, failure = Detached(error)] { Lose(failure); });
    return error;
}

void VDoIpConnection::VImpl::ThrowIfWriteFailed() const
{
    if (mSendFailure)
        throw Detached(*mSendFailure);
}

void VDoIpConnection::VImpl::Read()
{
    mpStream->AsyncReadSome(boost::asio::buffer(mReadBuffer),
                            [this](const boost::system::error_code& error, std::size_t size)
                            {
                                if (OnRead(error, size))
                                    Read();
                            });
}

bool VDoIpConnection::VImpl::OnRead(const boost::system::error_code& error, std::size_t size)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mState != EState::eOpen)
            return false;
    }
    if (error)
    {
        const bool midFrame = mReader.IsMidFrame();
        VDoIpError cause =
            Error(EDoIpError::eConnectionClosed,
                  midFrame ? "the entity closed the connection in the middle of a frame"
                           : "the entity closed the connection",
                  0, midFrame);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mSendFailure)
                cause = Detached(*mSendFailure);
        }
        Lose(cause);
        return false;
    }
    for (VReadEvent& event : mReader.Feed(mReadBuffer.data(), size))
    {
        if (IsClosed())
            return false;
        if (const VFrame* pFrame = std::get_if<VFrame>(&event))
        {
            if (mSettings.mFrameObserver)
                mSettings.mFrameObserver(false, pFrame->mPayloadType, pFrame->mPayload.data(),
                                         pFrame->mPayload.size());
            HandleFrame(*pFrame);
        }
        else
            HandleFault(std::get<VReadFault>(event));
    }
    if (const std::optional<VSkippedDiagnostic> skipped = mReader.TakeSkippedDiagnostic())
    {
        bool forUs = false;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            forUs = skipped->mTargetAddress == mTesterAddress;
        }
        if (forUs && mpListener)
            mpListener->OnOversizedDiagnosticMessage(skipped->mSourceAddress,
                                                     skipped->mPayloadLength);
    }
    return !mReader.IsBroken();
}

void VDoIpConnection::VImpl::HandleFrame(const VFrame& frame)
{
    switch (static_cast<EPayloadType>(frame.mPayloadType))
    {
    case EPayloadType::eRoutingActivationResponse:
        return HandleActivationResponse(frame);
    case EPayloadType::eAliveCheckRequest:
    {
        std::uint16_t testerAddress = 0;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            testerAddress = mTesterAddress;
        }
        Reply(EncodeFrame(EPayloadType::eAliveCheckResponse,
                          Encode(VAliveCheckResponse{testerAddress}), mSettings.mProtocolVersion));
        return;
    }
    case EPayloadType::eDiagnosticMessage:
    {
        const VDiagnosticMessage message = *DecodeDiagnosticMessage(frame.mPayload);
        {
            // Another tester's traffic is none of ours.
            std::lock_guard<std::mutex> lock(mMutex);
            if (message.mTargetAddress != mTesterAddress)
                return;
            NoteAnswerBeforeAck(message);
        }
        if (mpListener)
            mpListener->OnDiagnosticMessage(message.mSourceAddress, message.mTargetAddress,
                                            message.mUserData);
        return;
    }
    case EPayloadType::eDiagnosticAck:
        return HandleAck(*DecodeDiagnosticAck(frame.mPayload), true);
    case EPayloadType::eDiagnosticNack:
        return HandleAck(*DecodeDiagnosticAck(frame.mPayload), false);
    case EPayloadType::eGenericNack:
    {
        const std::uint8_t code = frame.mPayload[0];
        const std::string ours =
            code == static_cast<std::uint8_t>(EGenericNack::eIncorrectPatternFormat)
                ? " (the message was of protocol version " + VersionText() + ")"
                : "";
        const VDoIpError error = Error(EDoIpError::eHeaderNack,
                                       "the entity refused a message with generic header NACK " +
                                           GenericNackName(code) + ours,
                                       code);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            FailWaiters(error);
        }
        if (mpListener)
            mpListener->OnProtocolFault(error);
        return;
    }
    default:
        // What an entity may send beside a tester's traffic (announcements, status) is not ours.
        return;
    }
}

void VDoIpConnection::VImpl::HandleActivationResponse(const VFrame& frame)
{
    const VRoutingActivationResponse response = *DecodeRoutingActivationResponse(frame.mPayload);
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpActivation)
        return;
    if (response.mTesterAddress != mpActivation->mTesterAddress)
        mpActivation->mError = Error(EDoIpError::eProtocolViolation,
                                     "the routing activation response names tester " +
                                         Hex4(response.mTesterAddress) + ", not this one");
    else if (response.mCode == kRoutingConfirmationRequired)
    {
        mpActivation->mbConfirmationPending = true;
        return;
    }
    else
        mpActivation->mResponse = response;
    mpActivation->mbDone = true;
    mpActivation->mDone.notify_one();
}

void VDoIpConnection::VImpl::ForgetAbandoned()
{
    const VClock::time_point now = VClock::now();
    mSent.remove_if([now](const VSentMessage& sent)
                    { return !sent.mpWaiter && sent.mForgetAt <= now; });
}

void VDoIpConnection::VImpl::HandleAck(const VDiagnosticAck& ack, bool positive)
{
    // Woken with the lock let go, so that it need not wait for it once awake.
    if (const std::shared_ptr<VAckWaiter> pWaiter = TakeAck(ack, positive))
        pWaiter->mDone.notify_one();
}

std::shared_ptr<VAckWaiter> VDoIpConnection::VImpl::TakeAck(const VDiagnosticAck& ack,
                                                            bool positive)
{
    std::lock_guard<std::mutex> lock(mMutex);
    ForgetAbandoned();
    const char* const pType = positive ? "0x8002" : "0x8003";
    if (ack.mTargetAddress != mTesterAddress)
    {
        // The ECU's address belongs first; an entity that swaps them is told apart from one that
        // acknowledges another tester's message, which is none of ours.
        auto swapped = std::find_if(mSent.begin(), mSent.end(),
                                    [&](const VSentMessage& sent)
                                    {
                                        return sent.mpWaiter &&
                                               sent.mTargetAddress == ack.mTargetAddress &&
                                               ack.mSourceAddress == mTesterAddress;
                                    });
        if (swapped == mSent.end())
            return nullptr;
        std::shared_ptr<VAckWaiter> pWaiter = swapped->mpWaiter;
        mSent.erase(swapped);
        pWaiter->mError =
            Error(EDoIpError::eProtocolViolation,
                  std::string("the acknowledgement (") + pType + ") of the diagnostic message to " +
                      Hex4(ack.mTargetAddress) + " has its addresses in the wrong order: source " +
                      Hex4(ack.mSourceAddress) + ", target " + Hex4(ack.mTargetAddress) +
                      ", where ISO 13400-2 has the ECU's address as the source and the tester's as "
                      "the target");
        pWaiter->mbDone = true;
        return pWaiter;
    }
    // The acknowledgement's source is the address the message went to; its echo, when it has
    // one, tells which of the messages to that address it is for.
    auto found = std::find_if(mSent.begin(), mSent.end(),
                              [&](const VSentMessage& sent) {
                                  return sent.mTargetAddress == ack.mSourceAddress &&
                                         sent.IsEchoedBy(ack.mPreviousMessage);
                              });
    if (found == mSent.end())
        return nullptr;
    // The late acknowledgement of a message whose caller gave up is that of the same message sent
    // again, if it was.
    if (!found->mpWaiter)
    {
        const auto again =
            std::find_if(std::next(found), mSent.end(),
                         [&](const VSentMessage& sent)
                         {
                             return sent.mpWaiter && sent.mTargetAddress == found->mTargetAddress &&
                                    sent.mLength == found->mLength && sent.mStart == found->mStart;
                         });
        mSent.erase(found);
        if (again == mSent.end())
            return nullptr;
        found = again;
    }
    std::shared_ptr<VAckWaiter> pWaiter = found->mpWaiter;
    mSent.erase(found);
    if (!positive)
        pWaiter->mError = Error(EDoIpError::eDiagnosticNack,
                                "the diagnostic message to " + Hex4(ack.mSourceAddress) +
                                    " was refused: " + DiagnosticNackName(ack.mCode),
                                ack.mCode);
    pWaiter->mbDone = true;
    return pWaiter;
}

void VDoIpConnection::VImpl::NoteAnswerBeforeAck(const VDiagnosticMessage& response)
{
    const auto found = std::find_if(mSent.begin(), mSent.end(),
                                    [&](const VSentMessage& sent)
                                    {
                                        return sent.mpWaiter &&
                                               sent.mTargetAddress == response.mSourceAddress &&
                                               sent.IsAnsweredBy(response.mUserData);
                                    });
    if (found != mSent.end() && found->mpWaiter->mAnswerBeforeAck.empty())
        found->mpWaiter->mAnswerBeforeAck = LeadingBytes(response.mUserData);
}

void VDoIpConnection::VImpl::HandleFault(const VReadFault& fault)
{
    const auto code = static_cast<std::uint8_t>(fault.mCode);
    Reply(EncodeFrame(EPayloadType::eGenericNack, Encode(VGenericNack{code}),
                      mSettings.mProtocolVersion));
    const bool otherVersion =
        fault.mCode == EGenericNack::eIncorrectPatternFormat &&
        fault.mHeader.mInverseVersion == static_cast<std::uint8_t>(~fault.mHeader.mVersion);
    const VDoIpError error =
        Error(EDoIpError::eProtocolViolation,
              "refused a frame (version " + HexText(fault.mHeader.mVersion, 2) + ", type " +
                  Hex4(fault.mHeader.mPayloadType) + ", payload length " +
                  std::to_string(fault.mHeader.mPayloadLength) + "): " + GenericNackName(code) +
                  (otherVersion ? ": the entity speaks protocol version " +
                                      HexText(fault.mHeader.mVersion, 2) + ", this connection " +
                                      VersionText()
                                : ""),
              code);
    if (!fault.mbFatal)
    {
        if (mpListener)
            mpListener->OnProtocolFault(error);
        return;
    }
    Lose(error);
    // The entity learns of the end at once, after the NACK that says why.
    std::lock_guard<std::mutex> lock(mMutex);
    if (mbWriting)
        mbShutDownWhenWritten = true;
    else
        mpStream->ShutDown();
}

void VDoIpConnection::VImpl::Reply(const VBytes& frame)
{
    std::unique_lock<std::mutex> lock(mMutex);
    if (mState == EState::eOpen)
        Write(lock, frame);
}

void VDoIpConnection::VImpl::Lose(const VDoIpError& cause)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mState != EState::eOpen)
            return;
        mState = EState::eLost;
        FailWaiters(cause);
    }
    if (mpListener)
        mpListener->OnConnectionLost(cause);
}

void VDoIpConnection::VImpl::FailWaiters(const VDoIpError& error)
{
    for (VSentMessage& sent : mSent)
    {
        if (!sent.mpWaiter)
            continue;
        sent.mpWaiter->mError = Detached(error);
        sent.mpWaiter->mbDone = true;
        sent.mpWaiter->mDone.notify_one();
    }
    mSent.clear();
    // A response that came before the loss stands.
    if (mpActivation && !mpActivation->mbDone)
    {
        mpActivation->mError = Detached(error);
        mpActivation->mbDone = true;
        mpActivation->mDone.notify_one();
    }
    mWritesChanged.notify_all();
}

VDoIpConnection::VDoIpConnection(IDoIpListener* pListener, VConnectionSettings settings)
    : mpImpl(std::make_unique<VImpl>(pListener, settings))
{
}

VDoIpConnection::~VDoIpConnection() = default;

void VDoIpConnection::Connect(const VEndpoint& endpoint, std::chrono::milliseconds timeout)
{
    mpImpl->Connect(endpoint, timeout);
}

VRoutingActivation
VDoIpConnection::ActivateRouting(std::uint16_t testerAddress, std::chrono::milliseconds timeout,
                                 std::uint8_t activationType,
                                 const std::optional<std::array<std::uint8_t, 4>>& oemSpecific)
{
    return mpImpl->ActivateRouting(testerAddress, timeout, activationType, oemSpecific);
}

void VDoIpConnection::SendDiagnostic(std::uint16_t targetAddress,
                                     const std::vector<std::uint8_t>& userData,
                                     std::chrono::milliseconds ackTimeout)
{
    mpImpl->SendDiagnostic(targetAddress, userData, ackTimeout);
}

void VDoIpConnection::Close()
{
    mpImpl->Close();
}

bool VDoIpConnection::IsOpen() const
{
    return mpImpl->IsOpen();
}

const VEndpoint& VDoIpConnection::Endpoint() const
{
    return mpImpl->Endpoint();
}

} // namespace DoIp
