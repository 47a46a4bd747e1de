#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

/// What the request engine sends through: a connection to a diagnostic entity, or a test's fake.
class IRequestTransport
{
public:
    virtual ~IRequestTransport();

    /// Sends from the tester's address, which the transport knows, to the target. Returns once the
    /// message is on its way (for DoIP: acknowledged by the entity). Throws VRequestError when it
    /// cannot be sent. The limit is the request's bound (time_point::max() for none): what the
    /// transport must do first, such as connecting again, ends there.
    virtual void Send(std::uint16_t targetAddress, const std::vector<unsigned char>& bytes,
                      std::chrono::steady_clock::time_point limit) = 0;
};
