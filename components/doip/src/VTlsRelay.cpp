/*
 * Runs two independent loops on one executor, one for each direction: read some bytes, write them
 * all to the other side, read again. Each loop has its own buffer, with a single operation at a
 * time using it. An error or end of stream in either loop, or a call of Finish, leads to End,
 * which sets mbEnding and starts the closing of both sides. That flag has no lock, so Start and
 * Finish post their work to the executor.
 */
#include "VTlsRelay.h"

#include <chrono>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

namespace DoIp
{
namespace
{

// How long the TLS peer has to answer the close_notify before the socket is closed regardless.
const std::chrono::seconds kCloseNotifyTimeout(1);

} // namespace

// The timer takes its executor from the member mPlain, which is declared before it and so already
// holds the socket.
VTlsRelay::VTlsRelay(std::shared_ptr<VTlsStream> pTls, boost::asio::ip::tcp::socket plain)
    : mpTls(std::move(pTls)), mPlain(std::move(plain)), mEndTimer(mPlain.get_executor())
{
}

std::shared_ptr<VTlsRelay> VTlsRelay::Start(std::shared_ptr<VTlsStream> pTls,
                                            boost::asio::ip::tcp::socket plain)
{
    // A shared_ptr must own the relay before the first read, as the reads call shared_from_this;
    // the constructor could not start them.
    auto pRelay = std::make_shared<VTlsRelay>(std::move(pTls), std::move(plain));
    boost::asio::post(pRelay->mPlain.get_executor(),
                      [pRelay]
                      {
                          pRelay->ReadTls();
                          pRelay->ReadPlain();
                      });
    return pRelay;
}

void VTlsRelay::Finish()
{
    boost::asio::post(mPlain.get_executor(), [pSelf = shared_from_this()] { pSelf->End(); });
}

void VTlsRelay::ReadTls()
{
    mpTls->async_read_some(
        boost::asio::buffer(mFromTls),
        [pSelf = shared_from_this()](const boost::system::error_code& error, std::size_t size)
        {
            // Bytes that arrive once the end has begun are dropped, not forwarded.
            if (error || pSelf->mbEnding)
                return pSelf->End();
            // async_write completes only when all size bytes are written or an error occurs, so
            // the next read cannot overwrite bytes still to be sent.
            boost::asio::async_write(
                pSelf->mPlain, boost::asio::buffer(pSelf->mFromTls, size),
                [pSelf](const boost::system::error_code& writeError, std::size_t)
                {
                    if (writeError || pSelf->mbEnding)
                        return pSelf->End();
                    pSelf->ReadTls();
                });
        });
}

void VTlsRelay::ReadPlain()
{
    mPlain.async_read_some(
        boost::asio::buffer(mFromPlain),
        [pSelf = shared_from_this()](const boost::system::error_code& error, std::size_t size)
        {
            if (error || pSelf->mbEnding)
                return pSelf->End();
            boost::asio::async_write(
                *pSelf->mpTls, boost::asio::buffer(pSelf->mFromPlain, size),
                [pSelf](const boost::system::error_code& writeError, std::size_t)
                {
                    if (writeError || pSelf->mbEnding)
                        return pSelf->End();
                    pSelf->ReadPlain();
                });
        });
}

void VTlsRelay::End()
{
    // Both loops and Finish can arrive here; only the first starts the shutdown and the timer.
    if (mbEnding)
        return;
    mbEnding = true;
    boost::system::error_code ignored;
    // This also completes a pending read of the plain socket, so that its handler lets go of the
    // relay.
    mPlain.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    // A peer that never answers the close_notify, or takes nothing more, is not waited for long.
    mEndTimer.expires_after(kCloseNotifyTimeout);
    mEndTimer.async_wait([pSelf = shared_from_this()](const boost::system::error_code&)
                         { pSelf->CloseBoth(); });
    mpTls->async_shutdown([pSelf = shared_from_this()](const boost::system::error_code&)
                          { pSelf->CloseBoth(); });
}

void VTlsRelay::CloseBoth()
{
    boost::system::error_code ignored;
    // Cancelling runs the timer's handler, which comes here a second time; closing a closed socket
    // again does no harm. If the timer fired first, closing the TLS socket ends the shutdown still
    // waiting.
    mEndTimer.cancel();
    mPlain.close(ignored);
    mpTls->lowest_layer().close(ignored);
}

} // namespace DoIp
