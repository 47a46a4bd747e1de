// Waits on a connected socket beside Asio's socket object, which allows only its synchronous
// send and receive from several threads at once: a reader and the senders wait here, and a close
// wakes them by shutting the socket down.
#pragma once

#include <chrono>

#include <boost/asio/ip/tcp.hpp>

namespace DoIp
{

using VSocketHandle = boost::asio::ip::tcp::socket::native_handle_type;

enum class EReadiness
{
    eReady, // or failed: the next send or receive tells
    eTimedOut
};

EReadiness WaitUntilReadable(VSocketHandle socket, std::chrono::milliseconds timeout);
EReadiness WaitUntilWritable(VSocketHandle socket, std::chrono::milliseconds timeout);
// Looks without waiting, yielding the processor between looks, for up to watch: right after one
// frame came, the next (a response after its acknowledgement) mostly comes within microseconds,
// sooner than a sleeping thread wakes up.
EReadiness WatchUntilReadable(VSocketHandle socket, std::chrono::microseconds watch);

// Both directions, so that every wait on it returns and the entity sees the end.
void ShutDownSocket(VSocketHandle socket);

} // namespace DoIp
