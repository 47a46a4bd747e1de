/*
 * Asks the system, with WSAPoll on Windows and poll elsewhere, whether a socket can be read or
 * written, either in one sleeping wait or in repeated looks.
 */
#include "SocketReadiness.h"

#include <thread>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#include <sys/socket.h>
#endif

namespace DoIp
{
namespace
{

EReadiness WaitFor(VSocketHandle socket, short events, std::chrono::milliseconds timeout)
{
    // A negative timeout would make the poll wait without end, so callers pass zero or more.
    const int milliseconds = static_cast<int>(timeout.count());
#ifdef _WIN32
    WSAPOLLFD entry{socket, events, 0};
    const int ready = WSAPoll(&entry, 1, milliseconds);
#else
    pollfd entry{socket, events, 0};
    const int ready = poll(&entry, 1, milliseconds);
#endif
    // A failed wait (an interrupted one) is left to the send or receive that follows.
    return ready == 0 ? EReadiness::eTimedOut : EReadiness::eReady;
}

} // namespace

EReadiness WaitUntilReadable(VSocketHandle socket, std::chrono::milliseconds timeout)
{
    return WaitFor(socket, POLLIN, timeout);
}

EReadiness WaitUntilWritable(VSocketHandle socket, std::chrono::milliseconds timeout)
{
    return WaitFor(socket, POLLOUT, timeout);
}

EReadiness WatchUntilReadable(VSocketHandle socket, std::chrono::microseconds watch)
{
    const auto watchEnd = std::chrono::steady_clock::now() + watch;
    // The clock is tested after the look, so even a watch of zero looks once.
    do
    {
        if (WaitFor(socket, POLLIN, std::chrono::milliseconds(0)) == EReadiness::eReady)
            return EReadiness::eReady;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < watchEnd);
    return EReadiness::eTimedOut;
}

// The handle stays open, so threads still waiting on it keep a valid one until the socket is
// closed.
void ShutDownSocket(VSocketHandle socket)
{
#ifdef _WIN32
    shutdown(socket, SD_BOTH);
#else
    shutdown(socket, SHUT_RDWR);
#endif
}

} // namespace DoIp
