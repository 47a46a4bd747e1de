#include "VTlsByteStream.h"

#include <chrono>
#include <utility>

#include <boost/asio/dispatch.hpp>
#include <openssl/ssl.h>

namespace DoIp
{
namespace
{

// An entity that takes no close_notify for this long is not told.
const std::chrono::seconds kCloseNotifyTimeout(1);

} // namespace

VTlsByteStream::VTlsByteStream(std::unique_ptr<VTlsStream> pTls)
    : mpTls(std::move(pTls)), mEndTimer(mpTls->get_executor())
{
    boost::system::error_code ignored;
    mpTls->next_layer().set_option(boost::asio::ip::tcp::no_delay(true), ignored);
}

void VTlsByteStream::AsyncReadSome(boost::asio::mutable_buffer buffer, VHandler handler)
{
    mpTls->async_read_some(buffer, std::move(handler));
}

void VTlsByteStream::AsyncWriteSome(boost::asio::const_buffer buffer, VHandler handler)
{
    mbWriting = true;
    mpTls->async_write_some(buffer,
                            [this, handler = std::move(handler)](
                                const boost::system::error_code& error, std::size_t size)
                            {
                                mbWriting = false;
                                handler(error, size);
                            });
}

std::size_t VTlsByteStream::WriteNow(boost::asio::const_buffer, boost::system::error_code& error)
{
    error = boost::asio::error::would_block;
    return 0;
}

void VTlsByteStream::ShutDown()
{
    boost::asio::dispatch(mpTls->get_executor(), [this] { EndTls(); });
}

void VTlsByteStream::EndTls()
{
    if (mbEnding || mbClosed)
        return;
    mbEnding = true;
    SkipEntityCloseNotify();
    // Behind a write under way, or to an entity that takes nothing, the close_notify may never go
    // out: the TCP connection ends regardless, which ends the read under way.
    mEndTimer.expires_after(kCloseNotifyTimeout);
    mEndTimer.async_wait(
        [this](const boost::system::error_code& error)
        {
            if (!error)
                ShutDownTcp();
        });
    mpTls->async_shutdown([this](const boost::system::error_code&) { ShutDownTcp(); });
}

void VTlsByteStream::ShutDownTcp()
{
    if (mbClosed)
        return;
    mEndTimer.cancel();
    boost::system::error_code ignored;
    mpTls->next_layer().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
}

void VTlsByteStream::SkipEntityCloseNotify()
{
    SSL* pSsl = mpTls->native_handle();
    SSL_set_shutdown(pSsl, SSL_get_shutdown(pSsl) | SSL_RECEIVED_SHUTDOWN);
}

void VTlsByteStream::Close()
{
    if (mbClosed)
        return;
    mbClosed = true;
    mEndTimer.cancel();
    boost::asio::ip::tcp::socket& socket = mpTls->next_layer();
    boost::system::error_code ignored;
    // Not beside a write under way, whose record it would cut; in non-blocking mode, what the
    // socket does not take at once is given up.
    if (!mbEnding && !mbWriting && socket.is_open())
    {
        SkipEntityCloseNotify();
        socket.non_blocking(true, ignored);
        mpTls->shutdown(ignored);
    }
    socket.close(ignored);
}

} // namespace DoIp
