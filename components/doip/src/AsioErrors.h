// The socket errors of Asio as the library's own, so that callers see one kind of error.
#pragma once

#include <boost/system/error_code.hpp>
#include <string>

#include "DoIp/VDoIpError.h"

namespace DoIp
{

// step: what failed, e.g. "connect"; the message is "<prefix>: cannot <step>: <cause>".
VDoIpError SocketError(const std::string& prefix, const std::string& step,
                       const boost::system::error_code& error);

} // namespace DoIp
