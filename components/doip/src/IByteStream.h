// The bytes under a DoIP connection, so that the connection reads and writes the same way over a
// plain TCP socket (VTcpByteStream) and over a TLS stream on one. The asynchronous operations and
// Close run on the thread that runs the stream's io_context, one read and one write at most under
// way at a time; WriteNow and ShutDown may also come from another thread meanwhile, but never
// beside Close.
#pragma once

#include <cstddef>
#include <functional>

#include <boost/asio/buffer.hpp>
#include <boost/system/error_code.hpp>

namespace DoIp
{

class IByteStream
{
public:
    using VHandler = std::function<void(const boost::system::error_code&, std::size_t)>;

    virtual ~IByteStream() = default;

    // Reads at least one byte into buffer, then calls handler with the count (or the error).
    virtual void AsyncReadSome(boost::asio::mutable_buffer buffer, VHandler handler) = 0;
    // Writes at least one byte of buffer, then calls handler with the count (or the error).
    virtual void AsyncWriteSome(boost::asio::const_buffer buffer, VHandler handler) = 0;
    // Writes what the stream takes at once, without waiting, and returns its count; sets error to
    // would_block when it takes nothing now. A stream that writes only on its own thread (TLS,
    // whose records must not interleave) always takes nothing.
    virtual std::size_t WriteNow(boost::asio::const_buffer buffer,
                                 boost::system::error_code& error) = 0;
    // Ends both directions: what is under way completes with an error, the peer sees the end.
    virtual void ShutDown() = 0;
    // Cancels what is under way and releases the stream; idempotent.
    virtual void Close() = 0;
};

} // namespace DoIp
