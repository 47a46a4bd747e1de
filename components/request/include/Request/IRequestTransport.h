#pragma once

#include <cstdint>
#include <vector>

/// What the request engine sends through: a connection to a diagnostic entity, or a test's fake.
class IRequestTransport
{
public:
    virtual ~IRequestTransport();

    /// Sends from the tester's address, which the transport knows, to the target. Returns once the
    /// message is on its way (for DoIP: acknowledged by the entity). Throws VRequestError when it
    /// cannot be sent.
    virtual void Send(std::uint16_t targetAddress, const std::vector<unsigned char>& bytes) = 0;
};
