/*
 * Sends one vehicle identification request over UDP and gathers the announcements that come back
 * within a time window. IdentifyVehicles does it all on a private I/O context, run by the calling
 * thread, so the call blocks. VCollector keeps one receive pending at a time and adds each decoded
 * answer, with its sender, to the caller's list. Failures up to the sending throw; after that, an
 * empty list is a normal result.
 */
#include "DoIp/VehicleIdentification.h"

#include <array>

#include <boost/asio.hpp>

#include "AsioErrors.h"
#include "DoIp/VFrameReader.h"

namespace DoIp
{
namespace
{

using boost::asio::ip::udp;

// One datagram holds one frame; anything but a whole vehicle announcement is passed over.
std::optional<VVehicleAnnouncement> ReadAnnouncement(const std::uint8_t* pData, std::size_t size,
                                                     std::uint8_t protocolVersion)
{
    // A new reader for each datagram, so that a broken one leaves no bytes behind to spoil the
    // next.
    VFrameReader reader(64, protocolVersion);
    for (VReadEvent& event : reader.Feed(pData, size))
    {
        const VFrame* pFrame = std::get_if<VFrame>(&event);
        if (pFrame &&
            pFrame->mPayloadType == static_cast<std::uint16_t>(EPayloadType::eVehicleAnnouncement))
            return DecodeVehicleAnnouncement(pFrame->mPayload);
        // The loop never goes round twice: the first event decides, whatever follows it in the
        // datagram.
        return std::nullopt;
    }
    return std::nullopt;
}

// Holds references to the socket and the list, and its handlers capture this, so all three must
// outlive the running of the I/O context.
struct VCollector
{
    VCollector(udp::socket& rSocket, std::uint8_t protocolVersion,
               std::vector<VIdentifiedEntity>& rFound)
        : mrSocket(rSocket), mProtocolVersion(protocolVersion), mrFound(rFound)
    {
    }

    udp::socket& mrSocket;
    std::uint8_t mProtocolVersion;
    std::vector<VIdentifiedEntity>& mrFound;
    std::array<std::uint8_t, 1500> mBuffer{};
    udp::endpoint mFrom;

    void Receive()
    {
        mrSocket.async_receive_from(boost::asio::buffer(mBuffer), mFrom,
                                    [this](const boost::system::error_code& error, std::size_t size)
                                    {
                                        // No new receive is started after an error. The context
                                        // then has no work left and run_for returns before the
                                        // window is over.
                                        if (error)
                                            return;
                                        // The answer must be taken before the next receive, which
                                        // reuses mBuffer and mFrom.
                                        Take(size);
                                        Receive();
                                    });
    }

    void Take(std::size_t size)
    {
        auto announcement = ReadAnnouncement(mBuffer.data(), size, mProtocolVersion);
        if (!announcement)
            return;
        VEndpoint from{mFrom.address().to_string(), mFrom.port()};
        // Duplicates are kept: an entity that answers twice is listed twice.
        mrFound.push_back(VIdentifiedEntity{from, std::move(*announcement)});
    }
};

} // namespace

std::vector<VIdentifiedEntity> IdentifyVehicles(const VEndpoint& target,
                                                std::chrono::milliseconds window,
                                                std::uint8_t protocolVersion)
{
    const std::string prefix = "DoIP vehicle identification at " + target.ToString();
    boost::asio::io_context io;
    boost::system::error_code error;
    udp::resolver resolver(io);
    const auto results = resolver.resolve(target.mHost, std::to_string(target.mPort), error);
    // A lookup may succeed with no result; that is reported as host not found.
    if (error || results.empty())
        throw SocketError(prefix, "resolve the host",
                          error ? error : boost::asio::error::host_not_found);
    // Only the first address found is asked, and it decides between IPv4 and IPv6.
    const udp::endpoint destination = results.begin()->endpoint();

    udp::socket socket(io);
    socket.open(destination.protocol(), error);
    // Without this option the system refuses to send to a broadcast address. Each step runs only
    // if those before it succeeded, so error keeps the first failure for the one throw below.
    if (!error)
        socket.set_option(boost::asio::socket_base::broadcast(true), error);
    const VBytes request =
        EncodeFrame(EPayloadType::eVehicleIdentificationRequest, {}, protocolVersion);
    if (!error)
        socket.send_to(boost::asio::buffer(request), destination, 0, error);
    if (error)
        throw SocketError(prefix, "send the request", error);

    std::vector<VIdentifiedEntity> found;
    VCollector collector(socket, protocolVersion, found);
    collector.Receive();
    // The window starts after the request is sent; resolving the host is not part of it. Handlers
    // run only inside this call, on this thread, so the list needs no lock.
    io.run_for(window);
    // The pending receive is cancelled, but its handler is not called, as the context is not run
    // again.
    socket.close(error);
    return found;
}

} // namespace DoIp
