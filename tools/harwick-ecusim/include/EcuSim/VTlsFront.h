// The simulator's DoIP over TLS (ISO 13400-2:2019): a TCP port of its own whose connections, once
// their handshake is done, are carried in plain to and from the simulator's own port, as a
// tester's connection would be; served by an I/O thread of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct VSimulatorTls
{
    std::string mCertificateFile; // PEM: the entity's certificate (and its chain)
    std::string mPrivateKeyFile;  // PEM: its private key
    // PEM, optional: testers must show a certificate that chains to these CAs.
    std::string mClientCaFile;
};

class VTlsFront
{
public:
    // Loads the files; throws std::runtime_error naming a file that cannot be used and why, or
    // saying that this build has no TLS.
    explicit VTlsFront(const VSimulatorTls& tls);
    // Stop()s.
    ~VTlsFront();

    VTlsFront(const VTlsFront&) = delete;
    VTlsFront& operator=(const VTlsFront&) = delete;

    // Listens on address (loopback only) and tlsPort (0 takes a free one); each connection's
    // bytes go to plainPort on the same address. Throws std::runtime_error naming the address.
    void Start(const std::string& address, std::uint16_t tlsPort, std::uint16_t plainPort);
    // Closes every connection and joins the I/O thread. Idempotent.
    void Stop();

    std::uint16_t Port() const;

private:
    class VImpl;
    std::unique_ptr<VImpl> mpImpl;
};
