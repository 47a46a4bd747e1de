#include "VTcpByteStream.h"

#include <utility>

namespace DoIp
{

VTcpByteStream::VTcpByteStream(boost::asio::ip::tcp::socket socket) : mSocket(std::move(socket))
{
    // Set once before any operation, so that an operation of one thread only reads the mode an
    // operation of another thread may be using.
    mSocket.non_blocking(true);
    boost::system::error_code ignored;
    mSocket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
}

void VTcpByteStream::AsyncReadSome(boost::asio::mutable_buffer buffer, VHandler handler)
{
    mSocket.async_read_some(buffer, std::move(handler));
}

void VTcpByteStream::AsyncWriteSome(boost::asio::const_buffer buffer, VHandler handler)
{
    mSocket.async_write_some(buffer, std::move(handler));
}

std::size_t VTcpByteStream::WriteNow(boost::asio::const_buffer buffer,
                                     boost::system::error_code& error)
{
    return mSocket.write_some(buffer, error);
}

void VTcpByteStream::ShutDown()
{
    boost::system::error_code ignored;
    mSocket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
}

void VTcpByteStream::Close()
{
    boost::system::error_code ignored;
    mSocket.close(ignored);
}

} // namespace DoIp
