#include "AsioErrors.h"

#include <boost/asio.hpp>

namespace DoIp
{

VDoIpError SocketError(const std::string& prefix, const std::string& step,
                       const boost::system::error_code& error)
{
    EDoIpError kind = EDoIpError::eConnectFailed;
    std::string cause = error.message();
    if (error == boost::asio::error::connection_refused)
    {
        kind = EDoIpError::eConnectionRefused;
        cause = "connection refused (nothing accepts connections there)";
    }
    else if (error == boost::asio::error::host_not_found ||
             error == boost::asio::error::host_not_found_try_again)
    {
        kind = EDoIpError::eResolveFailed;
        cause = "the host is not known";
    }
    return VDoIpError(kind, prefix + ": cannot " + step + ": " + cause);
}

} // namespace DoIp
