// The tester's side of DoIP over TLS. It loads the files first, before anything is sent; over the
// connected TCP socket it then runs the client handshake, verifying the entity's certificate
// always, and from then on carries the entity's bytes, in plain, to and from a local socket that
// the connection reads and writes as it would the entity's, on a thread of its own.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>

#include "DoIp/VTlsSettings.h"

namespace DoIp
{

class VTlsClient
{
public:
    // prefix starts every message ("DoIP entity HOST:PORT: "). Throws VDoIpError eInvalidArgument
    // naming a file that cannot be used and why, or saying that this build has no TLS.
    VTlsClient(const VTlsSettings& settings, const std::string& prefix);
    // Ends the relay, the entity told, and joins its thread.
    ~VTlsClient();

    VTlsClient(const VTlsClient&) = delete;
    VTlsClient& operator=(const VTlsClient&) = delete;

    // Takes the entity's connected socket, runs the handshake within timeout and returns the
    // connection's end of the local socket, on ioEntity's I/O context. Once only. Throws
    // VDoIpError eTlsFailed (the reason; for the entity's certificate its subject and why
    // OpenSSL refused it) or eTimeout.
    boost::asio::ip::tcp::socket Secure(boost::asio::ip::tcp::socket& ioEntity,
                                        std::chrono::milliseconds timeout);

private:
    class VImpl;
    std::unique_ptr<VImpl> mpImpl;
};

} // namespace DoIp
