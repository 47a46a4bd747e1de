// A build without OpenSSL (the Windows build) has no TLS: a connection that asks for it fails.
#include "DoIp/VDoIpError.h"
#include "VTlsClient.h"

namespace DoIp
{

bool TlsAvailable()
{
    return false;
}

class VTlsClient::VImpl
{
};

namespace
{

[[noreturn]] void RefuseTls(const std::string& prefix)
{
    throw VDoIpError(EDoIpError::eInvalidArgument,
                     prefix + "TLS was asked for, and this build has no TLS (it was built "
                              "without OpenSSL)");
}

} // namespace

VTlsClient::VTlsClient(const VTlsSettings&, const std::string& prefix)
{
    RefuseTls(prefix);
}

VTlsClient::~VTlsClient() = default;

void VTlsClient::StartHandshake(boost::asio::ip::tcp::socket, VHandshakeHandler)
{
    RefuseTls("");
}

void VTlsClient::Abandon() {}

std::unique_ptr<IByteStream> VTlsClient::Secured(const std::optional<boost::system::error_code>&,
                                                 std::chrono::milliseconds)
{
    RefuseTls("");
}

} // namespace DoIp
