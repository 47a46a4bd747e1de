#include "DoIp/VDoIpConnection.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include <asio.hpp>

#include "AsioErrors.h"
#include "DoIp/VFrameReader.h"

namespace DoIp
{
namespace
{

using VClock = std::chrono::steady_clock;

enum class EState
{
    eIdle,
    eOpen,
    eLost,
    eClosed
};

std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string Hex4(std::uint16_t value)
{
    return Hex(value, 4);
}

struct VAckWaiter
{
    std::uint16_t mTargetAddress = 0;
    bool mbDone = false;
    std::optional<VDoIpError> mError;
};

struct VActivationWaiter
{
    bool mbDone = false;
    std::optional<VRoutingActivationResponse> mResponse;
    std::optional<VDoIpError> mError;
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
                                       std::uint8_t activationType);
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
    // Throws what keeps a blocking call from going on; called with the mutex held.
    void CheckUsable(const char* pCall) const;
    void Post(VBytes frame);

    // The I/O thread's own.
    void StartRead();
    void OnRead(const std::error_code& error, std::size_t size);
    void HandleFrame(const VFrame& frame);
    void HandleFault(const VReadFault& fault);
    void HandleAck(const VDiagnosticAck& ack, bool positive);
    void Write(VBytes frame);
    void StartWrite();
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

    asio::io_context mIo;
    asio::ip::tcp::socket mSocket{mIo};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> mWork;
    std::thread mThread;

    // The I/O thread's alone once it runs.
    VFrameReader mReader;
    std::array<std::uint8_t, 4096> mReadBuffer{};
    std::deque<VBytes> mWrites;
    bool mbCloseAfterWrites = false;

    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    EState mState = EState::eIdle;
    bool mbConnecting = false;
    std::thread::id mIoThreadId;
    std::uint16_t mTesterAddress = 0;
    bool mbActivated = false;
    VActivationWaiter* mpActivation = nullptr;
    std::list<VAckWaiter*> mAckWaiters;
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
    if (std::this_thread::get_id() == mIoThreadId)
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
    // Until the I/O thread runs, the caller's thread runs the connection's handlers.
    asio::ip::tcp::resolver resolver(mIo);
    std::optional<std::error_code> outcome;
    resolver.async_resolve(
        endpoint.mHost, std::to_string(endpoint.mPort),
        [&](const std::error_code& error, const asio::ip::tcp::resolver::results_type& results)
        {
            if (error)
            {
                outcome = error;
                return;
            }
            asio::async_connect(mSocket, results,
                                [&](const std::error_code& connectError,
                                    const asio::ip::tcp::endpoint&) { outcome = connectError; });
        });
    mIo.run_for(timeout);
    // A connection made while the attempt is being called off still came too late.
    const bool timedOut = !outcome;
    if (timedOut)
    {
        resolver.cancel();
        std::error_code ignored;
        mSocket.close(ignored);
        mIo.restart();
        mIo.run();
    }
    mIo.restart();

    std::lock_guard<std::mutex> lock(mMutex);
    mbConnecting = false;
    if (mState == EState::eClosed)
    {
        std::error_code ignored;
        mSocket.close(ignored);
        throw Error(EDoIpError::eClosed, "closed while connecting");
    }
    if (timedOut)
        throw Error(EDoIpError::eTimeout,
                    "no connection within " + std::to_string(timeout.count()) + " ms");
    if (*outcome)
        throw SocketError(Prefix(), "connect", *outcome);
    std::error_code ignored;
    mSocket.set_option(asio::ip::tcp::no_delay(true), ignored);
    mState = EState::eOpen;
    mWork.emplace(mIo.get_executor());
    StartRead();
    mThread = std::thread([this] { mIo.run(); });
    mIoThreadId = mThread.get_id();
}

VRoutingActivation VDoIpConnection::VImpl::ActivateRouting(std::uint16_t testerAddress,
                                                           std::chrono::milliseconds timeout,
                                                           std::uint8_t activationType)
{
    VActivationWaiter waiter;
    std::unique_lock<std::mutex> lock(mMutex);
    CheckUsable("ActivateRouting");
    if (mpActivation)
        throw Error(EDoIpError::eInvalidArgument, "a routing activation is already under way");
    mpActivation = &waiter;
    mTesterAddress = testerAddress;
    VRoutingActivationRequest request;
    request.mSourceAddress = testerAddress;
    request.mActivationType = activationType;
    Post(EncodeFrame(EPayloadType::eRoutingActivationRequest, Encode(request),
                     mSettings.mProtocolVersion));
    const bool done = mChanged.wait_for(lock, timeout, [&] { return waiter.mbDone; });
    mpActivation = nullptr;
    if (!done)
        throw Error(EDoIpError::eTimeout, "no routing activation response within " +
                                              std::to_string(timeout.count()) + " ms");
    if (waiter.mError)
        throw *waiter.mError;
    const VRoutingActivationResponse& response = *waiter.mResponse;
    if (response.mCode != kRoutingSuccessfullyActivated)
        throw Error(EDoIpError::eActivationDenied,
                    "routing activation of tester " + Hex4(testerAddress) +
                        " denied: " + RoutingActivationCodeName(response.mCode),
                    response.mCode);
    mbActivated = true;
    return VRoutingActivation{testerAddress, response.mEntityAddress, response.mCode};
}

void VDoIpConnection::VImpl::SendDiagnostic(std::uint16_t targetAddress,
                                            const std::vector<std::uint8_t>& userData,
                                            std::chrono::milliseconds ackTimeout)
{
    VAckWaiter waiter;
    waiter.mTargetAddress = targetAddress;
    std::unique_lock<std::mutex> lock(mMutex);
    CheckUsable("SendDiagnostic");
    if (userData.empty())
        throw Error(EDoIpError::eInvalidArgument,
                    "a diagnostic message to " + Hex4(targetAddress) + " needs UDS bytes");
    if (!mbActivated)
        throw Error(EDoIpError::eNotActivated, "a diagnostic message to " + Hex4(targetAddress) +
                                                   " before routing activation");
    // Registered and posted under one lock, so that acknowledgements come in waiting order.
    auto position = mAckWaiters.insert(mAckWaiters.end(), &waiter);
    Post(EncodeFrame(EPayloadType::eDiagnosticMessage,
                     Encode(VDiagnosticMessage{mTesterAddress, targetAddress, userData}),
                     mSettings.mProtocolVersion));
    const bool done = mChanged.wait_for(lock, ackTimeout, [&] { return waiter.mbDone; });
    if (!done)
    {
        mAckWaiters.erase(position);
        throw Error(EDoIpError::eTimeout, "no acknowledgement of the diagnostic message to " +
                                              Hex4(targetAddress) + " within " +
                                              std::to_string(ackTimeout.count()) + " ms");
    }
    if (waiter.mError)
        throw *waiter.mError;
}

void VDoIpConnection::VImpl::Close()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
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
    }
    mIo.stop();
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id())
        mThread.join();
    std::error_code ignored;
    mSocket.close(ignored);
}

void VDoIpConnection::VImpl::Post(VBytes frame)
{
    asio::post(mIo, [this, frame = std::move(frame)]() mutable { Write(std::move(frame)); });
}

void VDoIpConnection::VImpl::StartRead()
{
    mSocket.async_read_some(asio::buffer(mReadBuffer),
                            [this](const std::error_code& error, std::size_t size)
                            { OnRead(error, size); });
}

void VDoIpConnection::VImpl::OnRead(const std::error_code& error, std::size_t size)
{
    if (error == asio::error::operation_aborted)
        return;
    if (error)
    {
        const bool midFrame = mReader.IsMidFrame();
        Lose(Error(EDoIpError::eConnectionClosed,
                   midFrame ? "the entity closed the connection in the middle of a frame"
                            : "the entity closed the connection",
                   0, midFrame));
        return;
    }
    for (VReadEvent& event : mReader.Feed(mReadBuffer.data(), size))
    {
        if (IsClosed())
            return;
        if (const VFrame* pFrame = std::get_if<VFrame>(&event))
            HandleFrame(*pFrame);
        else
            HandleFault(std::get<VReadFault>(event));
    }
    if (!mReader.IsBroken())
        StartRead();
}

void VDoIpConnection::VImpl::HandleFrame(const VFrame& frame)
{
    switch (static_cast<EPayloadType>(frame.mPayloadType))
    {
    case EPayloadType::eRoutingActivationResponse:
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mpActivation)
            return;
        mpActivation->mResponse = DecodeRoutingActivationResponse(frame.mPayload);
        mpActivation->mbDone = true;
        mChanged.notify_all();
        return;
    }
    case EPayloadType::eAliveCheckRequest:
    {
        std::uint16_t testerAddress = 0;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            testerAddress = mTesterAddress;
        }
        Write(EncodeFrame(EPayloadType::eAliveCheckResponse,
                          Encode(VAliveCheckResponse{testerAddress}), mSettings.mProtocolVersion));
        return;
    }
    case EPayloadType::eDiagnosticMessage:
    {
        const VDiagnosticMessage message = *DecodeDiagnosticMessage(frame.mPayload);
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
        const VDoIpError error = Error(
            EDoIpError::eHeaderNack,
            "the entity refused a message with generic header NACK " + GenericNackName(code), code);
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

void VDoIpConnection::VImpl::HandleAck(const VDiagnosticAck& ack, bool positive)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The acknowledgement's source is the address the message went to.
    auto found = std::find_if(mAckWaiters.begin(), mAckWaiters.end(),
                              [&](VAckWaiter* pWaiter)
                              { return pWaiter->mTargetAddress == ack.mSourceAddress; });
    if (found == mAckWaiters.end())
        return;
    VAckWaiter* pWaiter = *found;
    mAckWaiters.erase(found);
    if (!positive)
        pWaiter->mError = Error(EDoIpError::eDiagnosticNack,
                                "the diagnostic message to " + Hex4(ack.mSourceAddress) +
                                    " was refused: " + DiagnosticNackName(ack.mCode),
                                ack.mCode);
    pWaiter->mbDone = true;
    mChanged.notify_all();
}

void VDoIpConnection::VImpl::HandleFault(const VReadFault& fault)
{
    const auto code = static_cast<std::uint8_t>(fault.mCode);
    Write(EncodeFrame(EPayloadType::eGenericNack, Encode(VGenericNack{code}),
                      mSettings.mProtocolVersion));
    const VDoIpError error =
        Error(EDoIpError::eProtocolViolation,
              "refused a frame (version " + Hex(fault.mHeader.mVersion, 2) + ", type " +
                  Hex4(fault.mHeader.mPayloadType) + ", payload length " +
                  std::to_string(fault.mHeader.mPayloadLength) + "): " + GenericNackName(code),
              code);
    if (!fault.mbFatal)
    {
        if (mpListener)
            mpListener->OnProtocolFault(error);
        return;
    }
    mbCloseAfterWrites = true;
    Lose(error);
}

void VDoIpConnection::VImpl::Write(VBytes frame)
{
    mWrites.push_back(std::move(frame));
    if (mWrites.size() == 1)
        StartWrite();
}

void VDoIpConnection::VImpl::StartWrite()
{
    asio::async_write(mSocket, asio::buffer(mWrites.front()),
                      [this](const std::error_code& error, std::size_t)
                      {
                          if (error == asio::error::operation_aborted)
                              return;
                          if (error)
                              return Lose(Error(EDoIpError::eConnectionClosed,
                                                "cannot send: " + error.message()));
                          mWrites.pop_front();
                          if (!mWrites.empty())
                              return StartWrite();
                          if (mbCloseAfterWrites)
                          {
                              std::error_code ignored;
                              mSocket.close(ignored);
                          }
                      });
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
    for (VAckWaiter* pWaiter : mAckWaiters)
    {
        pWaiter->mError = error;
        pWaiter->mbDone = true;
    }
    mAckWaiters.clear();
    // A response that came before the loss stands.
    if (mpActivation && !mpActivation->mbDone)
    {
        mpActivation->mError = error;
        mpActivation->mbDone = true;
    }
    mChanged.notify_all();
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

VRoutingActivation VDoIpConnection::ActivateRouting(std::uint16_t testerAddress,
                                                    std::chrono::milliseconds timeout,
                                                    std::uint8_t activationType)
{
    return mpImpl->ActivateRouting(testerAddress, timeout, activationType);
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
