// A build without OpenSSL (the Windows build) serves no TLS.
#include <stdexcept>

#include "EcuSim/VTlsFront.h"

class VTlsFront::VImpl
{
};

VTlsFront::VTlsFront(const VSimulatorTls&)
{
    throw std::runtime_error("this build has no TLS (it was built without OpenSSL)");
}

VTlsFront::~VTlsFront() = default;

void VTlsFront::Start(const std::string&, std::uint16_t, std::uint16_t)
{
    throw std::runtime_error("this build has no TLS (it was built without OpenSSL)");
}

void VTlsFront::Stop() {}

std::uint16_t VTlsFront::Port() const
{
    return 0;
}
