// Carries the bytes both ways between a TLS stream whose handshake is done and a plain socket,
// until either side ends; then it ends the other: the plain socket is shut down, the TLS peer is
// told (close_notify) and both are closed. Both are served by the handlers of one I/O context.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <boost/asio/steady_timer.hpp>

#include "TlsContext.h"

namespace DoIp
{

class VTlsRelay : public std::enable_shared_from_this<VTlsRelay>
{
public:
    // The TLS stream and the plain socket are on one I/O context; the relay lives as long as
    // any of its operations, so the caller may keep a weak pointer only.
    static std::shared_ptr<VTlsRelay> Start(std::shared_ptr<VTlsStream> pTls,
                                            boost::asio::ip::tcp::socket plain);
    // Ends it as if a side had ended; from any thread.
    void Finish();

    VTlsRelay(std::shared_ptr<VTlsStream> pTls, boost::asio::ip::tcp::socket plain);

private:
    void ReadTls();
    void ReadPlain();
    void End();
    void CloseBoth();

    std::shared_ptr<VTlsStream> mpTls;
    boost::asio::ip::tcp::socket mPlain;
    boost::asio::steady_timer mEndTimer;
    std::array<std::uint8_t, 16384> mFromTls{};
    std::array<std::uint8_t, 16384> mFromPlain{};
    bool mbEnding = false;
};

} // namespace DoIp
