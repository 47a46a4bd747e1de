// The tester's side of DoIP over TLS. It loads the files first, before anything is sent; over the
// connected TCP socket it then runs the client handshake on that socket's I/O context, verifying
// the entity's certificate always, and hands the connection the TLS stream as its byte stream.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>

#include "DoIp/VTlsSettings.h"
#include "IByteStream.h"

namespace DoIp
{

class VTlsClient
{
public:
    using VHandshakeHandler = std::function<void(const boost::system::error_code&)>;

    // prefix starts every message ("DoIP entity HOST:PORT: "). Throws VDoIpError eInvalidArgument
    // naming a file that cannot be used and why, or saying that this build has no TLS.
    VTlsClient(const VTlsSettings& settings, const std::string& prefix);
    ~VTlsClient();

    VTlsClient(const VTlsClient&) = delete;
    VTlsClient& operator=(const VTlsClient&) = delete;

    // Takes the entity's connected socket and starts the handshake; done is called with its
    // outcome by the thread that runs the socket's I/O context. Once only.
    void StartHandshake(boost::asio::ip::tcp::socket entity, VHandshakeHandler done);
    // Closes the entity's socket, which ends a handshake under way.
    void Abandon();
    // After the handshake ended with outcome, or timed out (none): the stream the connection reads
    // and writes, on the socket's I/O context, which the context must outlive. Throws VDoIpError
    // eTlsFailed (the reason; for the entity's certificate its subject and why OpenSSL refused
    // it) or eTimeout, the socket closed.
    std::unique_ptr<IByteStream> Secured(const std::optional<boost::system::error_code>& outcome,
                                         std::chrono::milliseconds timeout);

private:
    class VImpl;
    std::unique_ptr<VImpl> mpImpl;
};

} // namespace DoIp
