#include "ScriptedEntity.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <boost/asio.hpp>

#include "DoIp/VFrameReader.h"

namespace
{

using boost::asio::ip::tcp;
using boost::asio::ip::udp;

} // namespace

void VScriptedPeer::AnswerActivation(std::uint8_t code, std::uint16_t entityAddress)
{
    const std::optional<DoIp::VFrame> frame = ReadFrame();
    if (!frame || frame->mPayloadType !=
                      static_cast<std::uint16_t>(DoIp::EPayloadType::eRoutingActivationRequest))
        return;
    const auto request = DoIp::DecodeRoutingActivationRequest(frame->mPayload);
    DoIp::VRoutingActivationResponse response{request->mSourceAddress, entityAddress, code, {}};
    Send(DoIp::EncodeFrame(DoIp::EPayloadType::eRoutingActivationResponse, DoIp::Encode(response),
                           frame->mVersion));
}

// Looks at one frame only: a frame of another type gives nothing and is not kept for the next
// call, though Received() still lists it.
std::optional<DoIp::VDiagnosticMessage> VScriptedPeer::ReadDiagnostic()
{
    const std::optional<DoIp::VFrame> frame = ReadFrame();
    if (!frame ||
        frame->mPayloadType != static_cast<std::uint16_t>(DoIp::EPayloadType::eDiagnosticMessage))
        return std::nullopt;
    return DoIp::DecodeDiagnosticMessage(frame->mPayload);
}

class VScriptedEntity::VImpl : public VScriptedPeer
{
    static constexpr std::uint32_t kMaxPayload = 0x100000;

public:
    VImpl(VScript script, std::chrono::milliseconds wait)
        : mWait(wait), mReader(kMaxPayload, DoIp::kDefaultVersion)
    {
        mAcceptor.open(tcp::v4());
        mAcceptor.bind(tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
        mAcceptor.listen();
        mPort = mAcceptor.local_endpoint().port();
        mThread = std::thread(
            [this, script = std::move(script)]
            {
                if (Accept())
                    script(*this);
                Close();
            });
    }

    // The thread uses the members, so it must end before they are destroyed; destroying a thread
    // that is still joinable would also terminate the program.
    ~VImpl() override { Join(); }

    void Join()
    {
        // Lets a test call Join() itself and the destructor call it again.
        if (mThread.joinable())
            mThread.join();
    }

    DoIp::VEndpoint Endpoint() const { return {"127.0.0.1", mPort}; }

    std::vector<DoIp::VFrame> Received() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mReceived;
    }

    std::optional<DoIp::VFrame> ReadFrame() override
    {
        // One deadline covers the whole frame, so a tester that sends it in small pieces does not
        // gain time with each piece.
        const auto deadline = std::chrono::steady_clock::now() + mWait;
        while (mPending.empty())
        {
            const auto left = deadline - std::chrono::steady_clock::now();
            std::size_t size = 0;
            if (left <= std::chrono::steady_clock::duration::zero() || !ReadSome(left, size))
                return std::nullopt;
            // One read can hold several frames or part of one. Whole frames queue in mPending for
            // later calls, a part stays in mReader, and the reader's faults are passed over.
            for (DoIp::VReadEvent& event : mReader.Feed(mBuffer.data(), size))
            {
                if (DoIp::VFrame* pFrame = std::get_if<DoIp::VFrame>(&event))
                    mPending.push_back(std::move(*pFrame));
            }
        }
        DoIp::VFrame frame = std::move(mPending.front());
        mPending.erase(mPending.begin());
        // Received() may be called from the test's thread while the script runs. A frame is listed
        // once the script takes it, not when it arrives.
        std::lock_guard<std::mutex> lock(mMutex);
        mReceived.push_back(frame);
        return frame;
    }

    void Send(const DoIp::VBytes& bytes) override
    {
        boost::system::error_code ignored;
        boost::asio::write(mSocket, boost::asio::buffer(bytes), ignored);
    }

    void Trickle(const DoIp::VBytes& bytes, std::chrono::milliseconds pause) override
    {
        for (std::uint8_t byte : bytes)
        {
            Send({byte});
            std::this_thread::sleep_for(pause);
        }
    }

    // What the tester sends meanwhile is read and dropped without passing through mReader, so it
    // never shows up in ReadFrame() or Received().
    bool SeesClose() override
    {
        const auto deadline = std::chrono::steady_clock::now() + mWait;
        for (;;)
        {
            const auto left = deadline - std::chrono::steady_clock::now();
            std::size_t size = 0;
            if (left <= std::chrono::steady_clock::duration::zero())
                return false;
            if (!ReadSome(left, size))
                return mbPeerClosed;
        }
    }

    void Close() override
    {
        boost::system::error_code ignored;
        mSocket.close(ignored);
        mAcceptor.close(ignored);
    }

    bool AcceptNext() override
    {
        boost::system::error_code ignored;
        mSocket.close(ignored);
        mReader = DoIp::VFrameReader(kMaxPayload, DoIp::kDefaultVersion);
        mPending.clear();
        mbPeerClosed = false;
        return Accept();
    }

private:
    bool Accept()
    {
        boost::system::error_code error = boost::asio::error::timed_out;
        mAcceptor.async_accept(mSocket, [&](const boost::system::error_code& accepted)
                               { error = accepted; });
        Run(mWait);
        return !error;
    }

    // False when nothing came in time or the tester closed (mbPeerClosed).
    bool ReadSome(std::chrono::steady_clock::duration wait, std::size_t& rSize)
    {
        std::optional<boost::system::error_code> outcome;
        mSocket.async_read_some(boost::asio::buffer(mBuffer),
                                [&](const boost::system::error_code& error, std::size_t size)
                                {
                                    outcome = error;
                                    rSize = size;
                                });
        Run(wait);
        if (!outcome)
            return false;
        mbPeerClosed = static_cast<bool>(*outcome);
        return !*outcome;
    }

    // Runs the handlers for at most wait; what is left undone is cancelled and finished.
    void Run(std::chrono::steady_clock::duration wait)
    {
        mIo.restart();
        mIo.run_for(wait);
        if (mIo.stopped())
            return;
        boost::system::error_code ignored;
        mSocket.cancel(ignored);
        mAcceptor.cancel(ignored);
        mIo.restart();
        mIo.run();
    }

    std::chrono::milliseconds mWait;
    std::uint16_t mPort = 0;
    boost::asio::io_context mIo;
    tcp::acceptor mAcceptor{mIo};
    tcp::socket mSocket{mIo};
    DoIp::VFrameReader mReader;
    std::array<std::uint8_t, 4096> mBuffer{};
    std::vector<DoIp::VFrame> mPending;
    bool mbPeerClosed = false;
    // Mutable so that the const Received() can lock it.
    mutable std::mutex mMutex;
    std::vector<DoIp::VFrame> mReceived;
    std::thread mThread;
};

VScriptedEntity::VScriptedEntity(VScript script, std::chrono::milliseconds wait)
    : mpImpl(std::make_unique<VImpl>(std::move(script), wait))
{
}

// Defined here because destroying the unique_ptr needs the complete VImpl, which the header only
// declares.
VScriptedEntity::~VScriptedEntity() = default;

DoIp::VEndpoint VScriptedEntity::Endpoint() const
{
    return mpImpl->Endpoint();
}

void VScriptedEntity::Join()
{
    mpImpl->Join();
}

std::vector<DoIp::VFrame> VScriptedEntity::Received() const
{
    return mpImpl->Received();
}

class VFullListener::VImpl
{
public:
    VImpl()
    {
        mAcceptor.open(tcp::v4());
        mAcceptor.bind(tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
        // A queue of none still takes one connection; the one made here fills it.
        mAcceptor.listen(0);
        mFiller.connect(mAcceptor.local_endpoint());
    }

    DoIp::VEndpoint Endpoint() const { return {"127.0.0.1", mAcceptor.local_endpoint().port()}; }

private:
    boost::asio::io_context mIo;
    tcp::acceptor mAcceptor{mIo};
    tcp::socket mFiller{mIo};
};

VFullListener::VFullListener() : mpImpl(std::make_unique<VImpl>()) {}

VFullListener::~VFullListener() = default;

DoIp::VEndpoint VFullListener::Endpoint() const
{
    return mpImpl->Endpoint();
}

class VClosingListener::VImpl
{
public:
    VImpl()
    {
        mAcceptor.open(tcp::v4());
        mAcceptor.bind(tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
        mAcceptor.listen();
        Accept();
        mThread = std::thread([this] { mIo.run(); });
    }

    ~VImpl()
    {
        boost::asio::post(mIo,
                          [this]
                          {
                              boost::system::error_code ignored;
                              mAcceptor.close(ignored);
                          });
        mThread.join();
    }

    DoIp::VEndpoint Endpoint() const { return {"127.0.0.1", mAcceptor.local_endpoint().port()}; }

    unsigned AwaitAccepted(unsigned count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait_for(lock, std::chrono::seconds(10), [&] { return mAccepted >= count; });
        return mAccepted;
    }

private:
    void Accept()
    {
        mAcceptor.async_accept(
            [this](const boost::system::error_code& error, tcp::socket socket)
            {
                if (error)
                    return;
                boost::system::error_code ignored;
                socket.close(ignored);
                {
                    std::lock_guard<std::mutex> lock(mMutex);
                    ++mAccepted;
                }
                mChanged.notify_all();
                Accept();
            });
    }

    boost::asio::io_context mIo;
    tcp::acceptor mAcceptor{mIo};
    std::mutex mMutex;
    std::condition_variable mChanged;
    unsigned mAccepted = 0;
    std::thread mThread;
};

class VVersion3Announcer::VImpl
{
public:
    explicit VImpl(DoIp::VVehicleAnnouncement announcement) : mAnnouncement(std::move(announcement))
    {
        mSocket.open(udp::v4());
        mSocket.bind(udp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
        Receive();
        mThread = std::thread([this] { mIo.run(); });
    }

    ~VImpl()
    {
        boost::asio::post(mIo,
                          [this]
                          {
                              boost::system::error_code ignored;
                              mSocket.close(ignored);
                          });
        mThread.join();
    }

    DoIp::VEndpoint Endpoint() const { return {"127.0.0.1", mSocket.local_endpoint().port()}; }

private:
    void Receive()
    {
        mSocket.async_receive_from(boost::asio::buffer(mRequest), mFrom,
                                   [this](const boost::system::error_code& error, std::size_t size)
                                   {
                                       // A closed socket may also end its read with another
                                       // error (Wine): only a reset by an earlier answer's
                                       // unreachable port is worth reading on after.
                                       if (error && error != boost::asio::error::connection_reset)
                                           return;
                                       if (!error && size >= 1)
                                           Answer(mRequest[0]);
                                       Receive();
                                   });
    }

    void Answer(std::uint8_t version)
    {
        const bool spoken =
            version == DoIp::kProtocolVersion2019 || version == DoIp::kDefaultVersion;
        const DoIp::VBytes answer =
            spoken ? DoIp::EncodeFrame(DoIp::EPayloadType::eVehicleAnnouncement,
                                       DoIp::Encode(mAnnouncement), DoIp::kProtocolVersion2019)
                   : DoIp::EncodeFrame(DoIp::EPayloadType::eGenericNack,
                                       DoIp::Encode(DoIp::VGenericNack{0x00}),
                                       DoIp::kProtocolVersion2019);
        boost::system::error_code ignored;
        mSocket.send_to(boost::asio::buffer(answer), mFrom, 0, ignored);
    }

    const DoIp::VVehicleAnnouncement mAnnouncement;
    boost::asio::io_context mIo;
    udp::socket mSocket{mIo};
    std::array<std::uint8_t, 64> mRequest{};
    udp::endpoint mFrom;
    std::thread mThread;
};

VVersion3Announcer::VVersion3Announcer(DoIp::VVehicleAnnouncement announcement)
    : mpImpl(std::make_unique<VImpl>(std::move(announcement)))
{
}

VVersion3Announcer::~VVersion3Announcer() = default;

DoIp::VEndpoint VVersion3Announcer::Endpoint() const
{
    return mpImpl->Endpoint();
}

VClosingListener::VClosingListener() : mpImpl(std::make_unique<VImpl>()) {}

VClosingListener::~VClosingListener() = default;

DoIp::VEndpoint VClosingListener::Endpoint() const
{
    return mpImpl->Endpoint();
}

unsigned VClosingListener::AwaitAccepted(unsigned count) const
{
    return mpImpl->AwaitAccepted(count);
}

class VSilentTester::VImpl
{
public:
    VImpl(const DoIp::VEndpoint& entity, const DoIp::VBytes& frame)
    {
        mSocket.connect(tcp::endpoint(boost::asio::ip::make_address(entity.mHost), entity.mPort));
        boost::asio::write(mSocket, boost::asio::buffer(frame));
    }

private:
    boost::asio::io_context mIo;
    tcp::socket mSocket{mIo};
};

VSilentTester::VSilentTester(const DoIp::VEndpoint& entity, const DoIp::VBytes& frame)
    : mpImpl(std::make_unique<VImpl>(entity, frame))
{
}

VSilentTester::~VSilentTester() = default;

std::size_t SendWithoutReading(const DoIp::VEndpoint& entity, const DoIp::VBytes& first,
                               const DoIp::VBytes& repeated, std::size_t maxBytes)
{
    boost::asio::io_context io;
    tcp::socket socket(io);
    socket.open(tcp::v4());
    socket.set_option(boost::asio::socket_base::receive_buffer_size(4096));
    socket.connect(tcp::endpoint(boost::asio::ip::make_address(entity.mHost), entity.mPort));
    boost::asio::write(socket, boost::asio::buffer(first));
    socket.non_blocking(true);
    std::size_t sent = 0;
    std::size_t offset = 0;
    auto stalledSince = std::chrono::steady_clock::now();
    while (sent < maxBytes &&
           std::chrono::steady_clock::now() - stalledSince < std::chrono::milliseconds(500))
    {
        boost::system::error_code error;
        const std::size_t taken = socket.write_some(
            boost::asio::buffer(repeated.data() + offset, repeated.size() - offset), error);
        if (error && error != boost::asio::error::would_block &&
            error != boost::asio::error::try_again)
            break;
        if (taken == 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        sent += taken;
        offset = (offset + taken) % repeated.size();
        stalledSince = std::chrono::steady_clock::now();
    }
    boost::system::error_code ignored;
    socket.close(ignored);
    return sent;
}

std::optional<DoIp::VFrame> ExchangeDatagram(const DoIp::VEndpoint& entity,
                                             const DoIp::VBytes& frame,
                                             std::chrono::milliseconds wait)
{
    boost::asio::io_context io;
    boost::asio::ip::udp::socket socket(io, boost::asio::ip::udp::v4());
    socket.send_to(
        boost::asio::buffer(frame),
        boost::asio::ip::udp::endpoint(boost::asio::ip::make_address(entity.mHost), entity.mPort));
    std::array<std::uint8_t, 1500> datagram{};
    std::optional<std::size_t> size;
    socket.async_receive(boost::asio::buffer(datagram),
                         [&](const boost::system::error_code& error, std::size_t received)
                         {
                             if (!error)
                                 size = received;
                         });
    io.run_for(wait);
    if (!size)
        return std::nullopt;
    DoIp::VFrameReader reader(0x10000, DoIp::kDefaultVersion);
    for (DoIp::VReadEvent& event : reader.Feed(datagram.data(), *size))
        if (DoIp::VFrame* pFrame = std::get_if<DoIp::VFrame>(&event))
            return std::move(*pFrame);
    return std::nullopt;
}

std::uint16_t UnusedLoopbackPort()
{
    // A port bound and closed again could be taken by a listener of a test running beside, or by
    // the outgoing connection to it itself; one held bound can be taken by neither.
    static boost::asio::io_context io;
    static std::mutex mutex;
    static std::vector<tcp::socket> held;
    std::lock_guard<std::mutex> lock(mutex);
    held.emplace_back(io, tcp::v4());
    held.back().bind(tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
    return held.back().local_endpoint().port();
}

DoIp::VBytes DiagnosticFrame(std::uint16_t source, std::uint16_t target,
                             const DoIp::VBytes& userData)
{
    return DoIp::EncodeFrame(DoIp::EPayloadType::eDiagnosticMessage,
                             DoIp::Encode(DoIp::VDiagnosticMessage{source, target, userData}));
}

DoIp::VBytes AckFrame(std::uint16_t source, std::uint16_t target, const DoIp::VBytes& echo)
{
    return DoIp::EncodeFrame(DoIp::EPayloadType::eDiagnosticAck,
                             DoIp::Encode(DoIp::VDiagnosticAck{source, target, 0x00, echo}));
}

DoIp::VBytes NackFrame(std::uint16_t source, std::uint16_t target, std::uint8_t code,
                       const DoIp::VBytes& echo)
{
    return DoIp::EncodeFrame(DoIp::EPayloadType::eDiagnosticNack,
                             DoIp::Encode(DoIp::VDiagnosticAck{source, target, code, echo}));
}
