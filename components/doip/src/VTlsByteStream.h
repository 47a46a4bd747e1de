// The byte stream of DoIP over TLS: a TLS stream whose handshake is done, on the connection's I/O
// context. One OpenSSL stream must not be used by two threads at once, so it is used only on the
// thread that runs that context: WriteNow takes nothing, and a ShutDown from another thread is
// handed to it.
#pragma once

#include <memory>

#include <boost/asio/steady_timer.hpp>

#include "IByteStream.h"
#include "TlsContext.h"

namespace DoIp
{

class VTlsByteStream final : public IByteStream
{
public:
    explicit VTlsByteStream(std::unique_ptr<VTlsStream> pTls);

    void AsyncReadSome(boost::asio::mutable_buffer buffer, VHandler handler) override;
    void AsyncWriteSome(boost::asio::const_buffer buffer, VHandler handler) override;
    std::size_t WriteNow(boost::asio::const_buffer buffer,
                         boost::system::error_code& error) override;
    // Tells the entity (close_notify), then ends the TCP connection both ways.
    void ShutDown() override;
    // Tells the entity first when the socket takes the close_notify at once.
    void Close() override;

private:
    void EndTls();
    void ShutDownTcp();
    // Our close_notify ends the stream: the entity's is not waited for.
    void SkipEntityCloseNotify();

    std::unique_ptr<VTlsStream> mpTls;
    // How long the close_notify of a ShutDown may take before the TCP connection ends anyway.
    boost::asio::steady_timer mEndTimer;
    // The I/O thread's alone.
    bool mbWriting = false;
    bool mbEnding = false;
    bool mbClosed = false;
};

} // namespace DoIp
