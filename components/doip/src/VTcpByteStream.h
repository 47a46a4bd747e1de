// The byte stream of a plain TCP connection.
#pragma once

#include <boost/asio/ip/tcp.hpp>

#include "IByteStream.h"

namespace DoIp
{

class VTcpByteStream final : public IByteStream
{
public:
    // Takes a connected socket, which it puts in non-blocking mode for WriteNow; throws the
    // error of that as boost::system::system_error.
    explicit VTcpByteStream(boost::asio::ip::tcp::socket socket);

    void AsyncReadSome(boost::asio::mutable_buffer buffer, VHandler handler) override;
    void AsyncWriteSome(boost::asio::const_buffer buffer, VHandler handler) override;
    std::size_t WriteNow(boost::asio::const_buffer buffer,
                         boost::system::error_code& error) override;
    void ShutDown() override;
    void Close() override;

private:
    boost::asio::ip::tcp::socket mSocket;
};

} // namespace DoIp
