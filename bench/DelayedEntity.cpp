#include "DelayedEntity.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include "PlainFrames.h"

VDelayedEntity::VDelayedEntity(std::chrono::milliseconds delay, std::string vin)
    : mDelay(delay), mVin(std::move(vin)), mListener(socket(AF_INET, SOCK_STREAM, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(mListener, 16) != 0 ||
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("delayed entity: cannot listen");
    mPort = ntohs(address.sin_port);
    mAcceptor = std::thread([this] { Accept(); });
}

VDelayedEntity::~VDelayedEntity()
{
    mbStopping = true;
    shutdown(mListener, SHUT_RDWR);
    mAcceptor.join();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const int connection : mConnections)
            shutdown(connection, SHUT_RDWR);
    }
    for (std::thread& server : mServers)
        server.join();
    for (const int connection : mConnections)
        close(connection);
    close(mListener);
}

void VDelayedEntity::Accept()
{
    for (;;)
    {
        const int connection = accept(mListener, nullptr, nullptr);
        if (connection < 0 || mbStopping)
        {
            if (connection >= 0)
                close(connection);
            return;
        }
        const int noDelay = 1;
        setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        std::lock_guard<std::mutex> lock(mMutex);
        mConnections.push_back(connection);
        mServers.emplace_back([this, connection] { Serve(connection); });
    }
}

void VDelayedEntity::Serve(int socket)
{
    const std::uint16_t entity = 0x1001;
    try
    {
        for (;;)
        {
            const VPlainFrame frame = ReadPlainFrame(socket);
            if (frame.mType == 0x0005)
            {
                WritePlainFrame(socket, 0x0006,
                                {frame.mPayload[0], frame.mPayload[1], std::uint8_t(entity >> 8),
                                 std::uint8_t(entity), 0x10, 0, 0, 0, 0});
                continue;
            }
            if (frame.mType != 0x8001 || frame.mPayload.size() < 7)
                continue;
            // From the ECU the message went to, to its tester.
            VBytes response(7 + mVin.size());
            response[0] = frame.mPayload[2];
            response[1] = frame.mPayload[3];
            response[2] = frame.mPayload[0];
            response[3] = frame.mPayload[1];
            const VBytes ack(response.begin(), response.begin() + 5);
            WritePlainFrame(socket, 0x8002, ack);
            std::this_thread::sleep_for(mDelay);
            response[4] = 0x62;
            response[5] = frame.mPayload[5];
            response[6] = frame.mPayload[6];
            std::copy(mVin.begin(), mVin.end(), response.begin() + 7);
            WritePlainFrame(socket, 0x8001, response);
        }
    }
    catch (const std::runtime_error&)
    {
        // The tester went, or the entity stops.
    }
}
