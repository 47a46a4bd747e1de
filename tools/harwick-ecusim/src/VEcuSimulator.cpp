/*
 * Puts a VSimulatedEntity behind loopback TCP and UDP sockets that one I/O thread drives.
 * VImpl::Start binds them, queues the first accept and receive, and then starts the thread. An
 * accepted connection becomes a VSimulatorSession, which feeds what it reads to a frame reader,
 * lets the entity answer and queues the answers for writing. Calls from other threads reach the
 * entity only under its mutex and the sessions only through work posted to the I/O thread. Stop
 * closes everything on that thread and then joins it.
 */
#include "EcuSim/VEcuSimulator.h"

#include <atomic>
#include <deque>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <boost/asio.hpp>

#include "DoIp/VFrameReader.h"
#include "SimulatedEntity.h"

namespace
{

using boost::asio::ip::tcp;
using boost::asio::ip::udp;

// In bytes, 64 KiB; both the TCP and the UDP frame readers are built with this limit.
constexpr std::uint32_t kMaxPayloadLength = 0x10000;
// Answers held for a tester that does not read them; beyond, its requests are not read either.
constexpr std::size_t kMaxQueuedBytes = 1024 * 1024;
// ISO 13400-2's T_TCP_Alive_Check: how long a tester has to answer an alive check.
const std::chrono::milliseconds kAliveCheckWait(500);
constexpr std::uint8_t kSourceActiveElsewhere = 0x03;

// The entity is shared by every connection and by the caller's SetResponsePending.
struct VGuardedEntity
{
    std::mutex mMutex;
    VSimulatedEntity mEntity;
};

class VSimulatorSession;
// The I/O thread's alone.
using VSessions = std::list<std::weak_ptr<VSimulatorSession>>;

// One tester's TCP connection; it lives as long as one of its handlers is outstanding.
class VSimulatorSession : public std::enable_shared_from_this<VSimulatorSession>
{
public:
    // The entity, the session list and the peak counter are kept as references and belong to
    // VImpl, so they have to outlive the session.
    VSimulatorSession(tcp::socket socket, VGuardedEntity& rEntity, const VSessions& rSessions,
                      std::atomic<std::size_t>& rPeakQueued)
        : mSocket(std::move(socket)), mrEntity(rEntity), mrSessions(rSessions),
          mrPeakQueued(rPeakQueued), mReader(kMaxPayloadLength, DoIp::kDefaultVersion)
    {
    }

    // Runs when the last handler lets go of the session. It takes the entity's mutex, which is not
    // recursive, so the last reference must never be dropped while that mutex is held.
    ~VSimulatorSession()
    {
        std::lock_guard<std::mutex> lock(mrEntity.mMutex);
        mrEntity.mEntity.EndSession(mSession);
    }

    VSimulatorSession(const VSimulatorSession&) = delete;
    VSimulatorSession& operator=(const VSimulatorSession&) = delete;

    // Separate from the constructor because Read calls shared_from_this, which works only once a
    // shared_ptr owns the session.
    void Start()
    {
        ArmInactivity();
        Read();
    }

    // Closing the socket and cancelling the timers makes the outstanding handlers run with an
    // error and release their references, which is what lets the session end. A repeated call does
    // no harm, and happens: the aborted read and write handlers call it again. Cancelling only
    // queues the timers' handlers, so none of them erases from mTimers during this loop.
    void Close()
    {
        boost::system::error_code ignored;
        mSocket.close(ignored);
        mInactivity.cancel();
        for (boost::asio::steady_timer& timer : mTimers)
            timer.cancel();
    }

    // An alive check request, in the version the tester speaks.
    void SendAliveCheck()
    {
        Send(mrEntity.mEntity.Frame(DoIp::EPayloadType::eAliveCheckRequest, {}, mSession.mVersion));
    }

    // An empty optional equals no address, so a connection that is not activated never matches.
    bool HasActivated(std::uint16_t tester) const { return mSession.mTesterAddress == tester; }

    // Another connection wants this one's tester address: an alive check asks whether this
    // tester is still there, and its response tells the asker.
    void CheckAliveFor(std::weak_ptr<VSimulatorSession> asker)
    {
        mAliveAskers.push_back(std::move(asker));
        SendAliveCheck();
    }

    // The tester did not answer: its activation is given up and its connection closed.
    void GiveUp()
    {
        {
            std::lock_guard<std::mutex> lock(mrEntity.mMutex);
            mrEntity.mEntity.EndSession(mSession);
        }
        // Reset only after EndSession, which needs the address to know what to give up. The
        // destructor calls EndSession again later and then finds no activation.
        mSession.mTesterAddress.reset();
        Close();
    }

    // Starts a write only if the queue was empty; otherwise the handler of the running write goes
    // on to this frame. Two writes at once on the same socket could mix the bytes of their frames.
    // Runs on the I/O thread only, like everything that touches the queue.
    void Send(DoIp::VBytes frame)
    {
        mQueuedBytes += frame.size();
        // The peak is shared by the sessions but compared with this one's queue, so it is the
        // highest backlog of a single connection, not a sum. Comparing and storing in two steps
        // loses nothing, because only the I/O thread writes it.
        if (mQueuedBytes > mrPeakQueued)
            mrPeakQueued = mQueuedBytes;
        mWrites.push_back(std::move(frame));
        if (mWrites.size() == 1)
            Write();
    }

private:
    // The handler's shared pointer keeps the session alive while the read is outstanding.
    void Read()
    {
        mSocket.async_read_some(
            boost::asio::buffer(mBuffer),
            [self = shared_from_this()](const boost::system::error_code& error, std::size_t size)
            {
                if (error)
                    return self->Close();
                self->Take(size);
            });
    }

    // The tester has this long for its activation, or, activated, for its next frame.
    void ArmInactivity()
    {
        const VSimulatorConfig& config = mrEntity.mEntity.Config();
        const std::chrono::milliseconds wait =
            mSession.mTesterAddress ? config.mGeneralInactivity : config.mInitialInactivity;
        // Zero means no limit. The cancel is still needed: a wait armed under the initial limit
        // may be running when activation brings a general limit of zero.
        if (wait.count() == 0)
            return static_cast<void>(mInactivity.cancel());
        // Setting a new expiry aborts the earlier wait, whose handler then sees an error and
        // leaves the session open.
        mInactivity.expires_after(wait);
        // The handler holds the session weakly, so a waiting inactivity timer is not what keeps it
        // alive.
        mInactivity.async_wait(
            [weakSelf = weak_from_this()](const boost::system::error_code& error)
            {
                auto self = weakSelf.lock();
                if (!error && self)
                    self->Close();
            });
    }

    // Handles what one read brought, which may be no complete frame, one or several, and then
    // decides whether to read on.
    void Take(std::size_t size)
    {
        for (DoIp::VReadEvent& event : mReader.Feed(mBuffer.data(), size))
        {
            if (const DoIp::VReadFault* pFault = std::get_if<DoIp::VReadFault>(&event))
            {
                const auto code = static_cast<std::uint8_t>(pFault->mCode);
                Send(mrEntity.mEntity.Frame(DoIp::EPayloadType::eGenericNack,
                                            DoIp::Encode(DoIp::VGenericNack{code}),
                                            mSession.mVersion));
                // Closing here would cut off the NACK just queued, so Write's handler closes once
                // the queue is empty. Setting the flag after Send is early enough, as async_write
                // never runs its handler inside the call.
                mbCloseAfterWrites = pFault->mbFatal;
                continue;
            }
            const DoIp::VFrame& frame = std::get<DoIp::VFrame>(event);
            // The frame still goes on to Answer below, so the entity sees the response as well.
            if (frame.mPayloadType ==
                static_cast<std::uint16_t>(DoIp::EPayloadType::eAliveCheckResponse))
                TellAskers();
            if (!AwaitsOtherTester(frame))
                Answer(frame);
        }
        // After this no read is started, and the pending write keeps the session alive until its
        // handler closes it.
        if (mReader.IsBroken())
            return;
        ArmInactivity();
        // Without a read outstanding, TCP flow control holds the tester back. More than zero bytes
        // are queued here, so a write is running and its handler can resume reading. The
        // inactivity timer goes on meanwhile, so a tester that never reads its answers is closed
        // when it runs out, if a limit is set.
        if (mQueuedBytes > kMaxQueuedBytes)
            mbReadPaused = true;
        else
            Read();
    }

    void Answer(const DoIp::VFrame& frame)
    {
        std::vector<VOutgoing> answers;
        {
            // The lock covers only the entity's work, which may also activate mSession; sending
            // needs no lock.
            std::lock_guard<std::mutex> lock(mrEntity.mMutex);
            answers = mrEntity.mEntity.AnswerTcp(mSession, frame);
        }
        for (VOutgoing& answer : answers)
            SendAfter(std::move(answer));
    }

    // A routing activation for a tester address active on another connection waits for that
    // tester's alive check response: it comes (0x03), or the other connection is given up.
    bool AwaitsOtherTester(const DoIp::VFrame& frame)
    {
        if (frame.mPayloadType !=
                static_cast<std::uint16_t>(DoIp::EPayloadType::eRoutingActivationRequest) ||
            mSession.mTesterAddress)
            return false;
        const std::uint16_t tester =
            DoIp::DecodeRoutingActivationRequest(frame.mPayload)->mSourceAddress;
        std::shared_ptr<VSimulatorSession> pOther;
        for (const auto& weakSession : mrSessions)
        {
            auto pSession = weakSession.lock();
            if (pSession && pSession.get() != this && pSession->HasActivated(tester))
                pOther = pSession;
        }
        if (!pOther)
            return false;
        // A copy, since the frame belongs to the events of the running Take and the answer comes
        // later.
        mPendingActivation = frame;
        pOther->CheckAliveFor(weak_from_this());
        mTimers.emplace_back(mSocket.get_executor(), kAliveCheckWait);
        auto position = std::prev(mTimers.end());
        position->async_wait(
            [self = shared_from_this(), position, other = std::weak_ptr<VSimulatorSession>(pOther)](
                const boost::system::error_code& error)
            {
                // Comes first so that the timer is removed on every path, the aborted one
                // included.
                self->mTimers.erase(position);
                // An empty request means that the other tester has answered and
                // DenyPendingActivation has replied already.
                if (error || !self->mPendingActivation)
                    return;
                // The other connection is given up before the request is answered, so that the
                // entity finds the address free.
                if (auto pStale = other.lock())
                    pStale->GiveUp();
                // Copied out because Answer takes a reference, which the reset would leave
                // dangling.
                const DoIp::VFrame pending = *self->mPendingActivation;
                self->mPendingActivation.reset();
                self->Answer(pending);
            });
        return true;
    }

    // Whichever alive check the tester responds to, all waiting askers are told, and each of them
    // once, as the list is emptied.
    void TellAskers()
    {
        for (const auto& weakAsker : mAliveAskers)
        {
            if (auto pAsker = weakAsker.lock())
                pAsker->DenyPendingActivation();
        }
        mAliveAskers.clear();
    }

    // Refuses the waiting activation without asking the entity for an answer. If the response
    // comes after the 500 ms, the timer has settled the request and nothing is left to refuse; if
    // it comes in time, the timer later finds nothing pending.
    void DenyPendingActivation()
    {
        if (!mPendingActivation)
            return;
        const std::uint16_t tester =
            DoIp::DecodeRoutingActivationRequest(mPendingActivation->mPayload)->mSourceAddress;
        Send(mrEntity.mEntity.ActivationResponse(tester, kSourceActiveElsewhere,
                                                 mPendingActivation->mVersion));
        mPendingActivation.reset();
    }

    // A frame without delay is queued at once, and a delayed one gets a timer of its own. Order is
    // therefore by due time: an answer made later with no delay overtakes one still waiting.
    void SendAfter(VOutgoing answer)
    {
        if (answer.mDelay.count() == 0)
            return Send(std::move(answer.mFrame));
        mTimers.emplace_back(mSocket.get_executor(), answer.mDelay);
        auto position = std::prev(mTimers.end());
        position->async_wait(
            [self = shared_from_this(), position,
             frame = std::move(answer.mFrame)](const boost::system::error_code& error)
            {
                self->mTimers.erase(position);
                // An aborted timer means the session was closed, so the frame is dropped.
                if (!error)
                    self->Send(frame);
            });
    }

    // The buffer refers to the bytes of the front frame, so that frame stays in the queue until
    // the handler runs. async_write reports success only once the whole frame is handed over.
    void Write()
    {
        boost::asio::async_write(
            mSocket, boost::asio::buffer(mWrites.front()),
            [self = shared_from_this()](const boost::system::error_code& error, std::size_t)
            {
                if (error)
                    return self->Close();
                self->mQueuedBytes -= self->mWrites.front().size();
                self->mWrites.pop_front();
                // Reading stops above 1 MiB and resumes at 512 KiB or less; the gap keeps it from
                // switching with every frame.
                if (self->mbReadPaused && self->mQueuedBytes <= kMaxQueuedBytes / 2)
                {
                    self->mbReadPaused = false;
                    self->Read();
                }
                if (!self->mWrites.empty())
                    return self->Write();
                // Reached only with an empty queue, so answers queued before the NACK go out too.
                // Those still waiting on a timer are dropped by Close.
                if (self->mbCloseAfterWrites)
                    self->Close();
            });
    }

    tcp::socket mSocket;
    VGuardedEntity& mrEntity;
    const VSessions& mrSessions;
    std::atomic<std::size_t>& mrPeakQueued;
    DoIp::VFrameReader mReader;
    VTesterSession mSession;
    std::array<std::uint8_t, 4096> mBuffer{};
    std::deque<DoIp::VBytes> mWrites;
    // A list, because each timer's handler erases it through an iterator that has to stay valid
    // while others come and go.
    std::list<boost::asio::steady_timer> mTimers;
    // Takes its executor from mSocket, which therefore has to be declared before it.
    boost::asio::steady_timer mInactivity{mSocket.get_executor()};
    std::size_t mQueuedBytes = 0;
    std::optional<DoIp::VFrame> mPendingActivation;
    std::vector<std::weak_ptr<VSimulatorSession>> mAliveAskers;
    bool mbReadPaused = false;
    bool mbCloseAfterWrites = false;
};

} // namespace

class VEcuSimulator::VImpl
{
public:
    // The mutex cannot be moved, so the guarded entity is built in place from its two parts.
    explicit VImpl(VSimulatorConfig config) : mEntity{{}, VSimulatedEntity(std::move(config))} {}

    void Start(const std::string& address, std::uint16_t tcpPort, std::uint16_t udpPort);
    void Stop();
    void SendAliveCheck();
    unsigned AliveCheckResponses()
    {
        std::lock_guard<std::mutex> lock(mEntity.mMutex);
        return mEntity.mEntity.AliveCheckResponses();
    }
    unsigned DiagnosticMessages()
    {
        std::lock_guard<std::mutex> lock(mEntity.mMutex);
        return mEntity.mEntity.DiagnosticMessages();
    }
    void SetResponsePending(std::uint16_t logicalAddress, std::chrono::milliseconds delay)
    {
        std::lock_guard<std::mutex> lock(mEntity.mMutex);
        mEntity.mEntity.SetResponsePending(logicalAddress, delay);
    }

    std::uint16_t mTcpPort = 0;
    std::uint16_t mUdpPort = 0;
    // This and the peak are atomic because the I/O thread writes them while callers read them
    // without the mutex.
    std::atomic<unsigned> mAccepted{0};
    std::atomic<std::size_t> mPeakQueued{0};

private:
    void Accept();
    void ReceiveDatagram();
    void AnswerDatagram(std::size_t size);
    template <typename TSocket> void Bind(TSocket& rSocket, const typename TSocket::endpoint_type&);

    // Declared before mIo and so destroyed after it: a session still held by a handler dies with
    // the io_context, and its destructor locks this mutex.
    VGuardedEntity mEntity;
    boost::asio::io_context mIo;
    tcp::acceptor mAcceptor{mIo};
    udp::socket mUdp{mIo};
    std::array<std::uint8_t, 1500> mDatagram{};
    udp::endpoint mDatagramFrom;
    VSessions mSessions;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> mWork;
    std::thread mThread;
};

// Opens the socket for the endpoint's own protocol, so the same code serves IPv4 and IPv6. Any
// failure becomes one exception that names address and port.
template <typename TSocket>
void VEcuSimulator::VImpl::Bind(TSocket& rSocket, const typename TSocket::endpoint_type& endpoint)
{
    boost::system::error_code error;
    rSocket.open(endpoint.protocol(), error);
    if (!error)
        rSocket.bind(endpoint, error);
    if (error)
        throw std::runtime_error("the ECU simulator cannot listen on " +
                                 endpoint.address().to_string() + " port " +
                                 std::to_string(endpoint.port()) + ": " + error.message());
}

void VEcuSimulator::VImpl::Start(const std::string& address, std::uint16_t tcpPort,
                                 std::uint16_t udpPort)
{
    if (mThread.joinable())
        throw std::runtime_error("the ECU simulator runs already");
    boost::system::error_code error;
    // Only a literal address is parsed, no name is resolved, so "localhost" is refused with an
    // error.
    const boost::asio::ip::address ip = boost::asio::ip::make_address(address, error);
    // A simulator is not to be reached from outside the machine.
    if (error || !ip.is_loopback())
        throw std::runtime_error("the ECU simulator listens on a loopback address only, such as "
                                 "127.0.0.1 or ::1, not on \"" +
                                 address + "\"");
    Bind(mAcceptor, tcp::endpoint(ip, tcpPort));
    mAcceptor.listen(boost::asio::socket_base::max_listen_connections, error);
    if (error)
        throw std::runtime_error("the ECU simulator cannot listen on " + address + ": " +
                                 error.message());
    Bind(mUdp, udp::endpoint(ip, udpPort));
    // Read back after binding because port 0 lets the system choose one; TcpPort and UdpPort then
    // report the real numbers.
    mTcpPort = mAcceptor.local_endpoint().port();
    mUdpPort = mUdp.local_endpoint().port();
    // Keeps run() from returning when no socket operation is outstanding, so that posted work
    // still finds a running thread.
    mWork.emplace(mIo.get_executor());
    // Both operations are queued before the thread exists, so the sockets are never used from two
    // threads at once.
    Accept();
    ReceiveDatagram();
    mThread = std::thread([this] { mIo.run(); });
}

// Does nothing unless the thread was started, so the destructor may call it after an explicit
// Stop. The closing is posted because sockets and sessions belong to the I/O thread. Once the work
// guard is gone, run() returns after the last aborted handler, and the join waits for that;
// nothing uses VImpl afterwards.
void VEcuSimulator::VImpl::Stop()
{
    if (!mThread.joinable())
        return;
    boost::asio::post(mIo,
                      [this]
                      {
                          boost::system::error_code ignored;
                          mAcceptor.close(ignored);
                          mUdp.close(ignored);
                          for (const auto& weakSession : mSessions)
                          {
                              if (auto pSession = weakSession.lock())
                                  pSession->Close();
                          }
                          mSessions.clear();
                          mWork.reset();
                      });
    mThread.join();
}

void VEcuSimulator::VImpl::Accept()
{
    mAcceptor.async_accept(
        [this](const boost::system::error_code& error, tcp::socket socket)
        {
            if (error)
                return;
            ++mAccepted;
            boost::system::error_code ignored;
            // Sends small frames at once instead of letting TCP hold them back to gather more
            // data.
            socket.set_option(tcp::no_delay(true), ignored);
            auto pSession = std::make_shared<VSimulatorSession>(std::move(socket), mEntity,
                                                                mSessions, mPeakQueued);
            // Sessions do not remove themselves from the list; ended ones are dropped here, at the
            // next connection.
            mSessions.remove_if([](const auto& weakSession) { return weakSession.expired(); });
            mSessions.push_back(pSession);
            // Has to happen before the handler returns: the list holds the session weakly, so from
            // then on only its own pending handlers keep it alive.
            pSession->Start();
            Accept();
        });
}

// The buffer and the sender's address are shared by all receives, so the next one starts only
// after the current datagram is answered. An error other than the abort does not end the loop;
// Windows, for instance, reports an earlier reply to a closed port as a failed receive.
void VEcuSimulator::VImpl::ReceiveDatagram()
{
    mUdp.async_receive_from(boost::asio::buffer(mDatagram), mDatagramFrom,
                            [this](const boost::system::error_code& error, std::size_t size)
                            {
                                if (error == boost::asio::error::operation_aborted ||
                                    !mUdp.is_open())
                                    return;
                                if (!error)
                                    AnswerDatagram(size);
                                ReceiveDatagram();
                            });
}

// A datagram is one frame; what follows it in the datagram is not looked at.
void VEcuSimulator::VImpl::AnswerDatagram(std::size_t size)
{
    // A new reader for each datagram, so an incomplete one leaves nothing behind for the next. If
    // it yields no event, it gets no answer.
    DoIp::VFrameReader reader(kMaxPayloadLength, DoIp::kDefaultVersion);
    const std::vector<DoIp::VReadEvent> events = reader.Feed(mDatagram.data(), size);
    if (events.empty())
        return;
    std::optional<DoIp::VBytes> answer;
    if (const DoIp::VReadFault* pFault = std::get_if<DoIp::VReadFault>(&events.front()))
    {
        answer = mEntity.mEntity.Frame(
            DoIp::EPayloadType::eGenericNack,
            DoIp::Encode(DoIp::VGenericNack{static_cast<std::uint8_t>(pFault->mCode)}),
            DoIp::kProtocolVersion2012);
    }
    else
    {
        std::lock_guard<std::mutex> lock(mEntity.mMutex);
        answer = mEntity.mEntity.AnswerUdp(std::get<DoIp::VFrame>(events.front()));
    }
    if (!answer)
        return;
    boost::system::error_code ignored;
    // Sent synchronously, so the local answer lives long enough. A failure is ignored, as UDP may
    // lose a datagram anyway.
    mUdp.send_to(boost::asio::buffer(*answer), mDatagramFrom, 0, ignored);
}

// Only posts the work and returns before anything is sent. The request goes to each live
// connection, activated or not.
void VEcuSimulator::VImpl::SendAliveCheck()
{
    boost::asio::post(mIo,
                      [this]
                      {
                          for (const auto& weakSession : mSessions)
                          {
                              if (auto pSession = weakSession.lock())
                                  pSession->SendAliveCheck();
                          }
                      });
}

VEcuSimulator::VEcuSimulator(VSimulatorConfig config)
    : mpImpl(std::make_unique<VImpl>(std::move(config)))
{
}

// Has to stop first: destroying a std::thread that is still joinable terminates the program, and
// the handlers use VImpl.
VEcuSimulator::~VEcuSimulator()
{
    Stop();
}

void VEcuSimulator::Start(const std::string& address, std::uint16_t tcpPort, std::uint16_t udpPort)
{
    mpImpl->Start(address, tcpPort, udpPort);
}

void VEcuSimulator::Stop()
{
    mpImpl->Stop();
}

// Zero until Start has bound the socket.
std::uint16_t VEcuSimulator::TcpPort() const
{
    return mpImpl->mTcpPort;
}

std::uint16_t VEcuSimulator::UdpPort() const
{
    return mpImpl->mUdpPort;
}

void VEcuSimulator::SetResponsePending(std::uint16_t logicalAddress,
                                       std::chrono::milliseconds delay)
{
    mpImpl->SetResponsePending(logicalAddress, delay);
}

void VEcuSimulator::SendAliveCheck()
{
    mpImpl->SendAliveCheck();
}

unsigned VEcuSimulator::AliveCheckResponses() const
{
    return mpImpl->AliveCheckResponses();
}

unsigned VEcuSimulator::DiagnosticMessages() const
{
    return mpImpl->DiagnosticMessages();
}

// Counts the connections accepted so far, not those still open.
unsigned VEcuSimulator::AcceptedConnections() const
{
    return mpImpl->mAccepted;
}

// In bytes, the highest backlog that one connection has reached, including the frame being
// written.
std::size_t VEcuSimulator::PeakQueuedOutput() const
{
    return mpImpl->mPeakQueued;
}
