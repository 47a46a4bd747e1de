// A DoIP entity with simulated ECUs behind it, on loopback: TCP for diagnostic traffic, UDP for
// vehicle identification, served by an I/O thread of its own. Tests start it on port 0 and ask
// for the ports it got.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "EcuSim/SimulatorConfig.h"

class VEcuSimulator
{
public:
    explicit VEcuSimulator(VSimulatorConfig config);
    // Stop()s.
    ~VEcuSimulator();

    VEcuSimulator(const VEcuSimulator&) = delete;
    VEcuSimulator& operator=(const VEcuSimulator&) = delete;

    // Listens for TCP and UDP on address (a loopback address: "127.0.0.1" or "::1"); port 0 takes
    // free ports. Throws std::runtime_error naming the address when it cannot bind.
    void Start(const std::string& address = "127.0.0.1", std::uint16_t tcpPort = 0,
               std::uint16_t udpPort = 0);
    // Closes every connection and joins the I/O thread. Idempotent.
    void Stop();

    std::uint16_t TcpPort() const;
    std::uint16_t UdpPort() const;

    // Changes an ECU's response pending delay while running; an unknown address is ignored.
    void SetResponsePending(std::uint16_t logicalAddress, std::chrono::milliseconds delay);
    // Sends an alive check request (0x0007) on every open connection.
    void SendAliveCheck();
    // The alive check responses (0x0008) received so far.
    unsigned AliveCheckResponses() const;
    // The diagnostic messages (0x8001) received so far, whatever their target.
    unsigned DiagnosticMessages() const;
    // Connections accepted so far, and routing activations made.
    unsigned AcceptedConnections() const;
    // The most bytes one connection has held to send so far. Answers held for a tester that does
    // not read them are bounded (about 1 MiB): beyond, its requests wait unread.
    std::size_t PeakQueuedOutput() const;

private:
    class VImpl;
    std::unique_ptr<VImpl> mpImpl;
};
