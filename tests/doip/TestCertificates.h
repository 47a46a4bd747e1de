// Certificates for the TLS tests, made by the openssl command when first asked for, into a
// temporary folder of their own that goes when the test program ends. EC P-256 keys, so that
// making them is quick.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "EcuSim/SimulatorConfig.h"
#include "EcuSim/VTlsFront.h"

struct VTestCertificates
{
    std::string mCa;         // the CA that signed the entity's and the tester's certificates
    std::string mOtherCa;    // a CA that signed nothing
    std::string mOtherCaKey; // its key, which belongs to no certificate below
    std::string mEntity;     // "CN=Harwick test entity", for localhost, 127.0.0.1 and ::1
    std::string mEntityKey;
    std::string mTester; // "CN=Harwick test tester"
    std::string mTesterKey;
    std::string mNoCertificate; // a file that is no PEM certificate
};

// Throws std::runtime_error with what openssl said when it cannot make them.
const VTestCertificates& TestCertificates();

// The simulator's TLS port on 127.0.0.1, a free one, with the entity's certificate, carried to
// the simulator's plainPort; with clientCa, testers must show a certificate it signed.
std::unique_ptr<VTlsFront> StartTlsFront(std::uint16_t plainPort, const std::string& clientCa = "");

// The simulator the TLS tests reach through the front: EngineControl at 0x1001, answering
// 22 F18C with "ENG".
VSimulatorConfig TlsTestEcus();

// "127.0.0.1:PORT" of the front's TLS port.
std::string GatewayOf(const VTlsFront& front);
