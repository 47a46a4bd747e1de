#include "TestCertificates.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "TempDirectory.h"

namespace
{

class VCertificateFolder
{
public:
    VCertificateFolder() { Make(); }

    const VTestCertificates& Certificates() const { return mCertificates; }

private:
    std::string PathOf(const std::string& name) const { return mFolder.PathOf(name); }

    void Run(const std::string& arguments) const
    {
        const std::string log = PathOf("openssl.log");
        if (std::system(("openssl " + arguments + " >\"" + log + "\" 2>&1").c_str()) == 0)
            return;
        std::ifstream said(log);
        std::ostringstream text;
        text << said.rdbuf();
        throw std::runtime_error("openssl " + arguments + ": " + text.str());
    }

    // A self-signed CA certificate.
    void MakeCa(const std::string& name, const std::string& subject) const
    {
        Run("req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -keyout \"" +
            PathOf(name + ".key") + "\" -out \"" + PathOf(name + ".pem") +
            "\" -subj \"/CN=" + subject + "\" -addext basicConstraints=critical,CA:TRUE" +
            " -addext keyUsage=critical,keyCertSign,cRLSign");
    }

    // A certificate signed by the CA, with the extensions of the file given.
    void MakeSigned(const std::string& name, const std::string& subject,
                    const std::string& extensions) const
    {
        const std::string extensionFile = mFolder.Write(name + ".ext", extensions + "\n");
        Run("req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout \"" +
            PathOf(name + ".key") + "\" -out \"" + PathOf(name + ".csr") +
            "\" -subj \"/CN=" + subject + "\"");
        Run("x509 -req -days 2 -in \"" + PathOf(name + ".csr") + "\" -CA \"" + PathOf("ca.pem") +
            "\" -CAkey \"" + PathOf("ca.key") + "\" -set_serial " + std::to_string(++mSerial) +
            " -extfile \"" + extensionFile + "\" -out \"" + PathOf(name + ".pem") + "\"");
    }

    void Make()
    {
        MakeCa("ca", "Harwick test CA");
        MakeCa("other-ca", "Harwick other CA");
        MakeSigned("entity", "Harwick test entity",
                   "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1\nextendedKeyUsage=serverAuth");
        MakeSigned("tester", "Harwick test tester", "extendedKeyUsage=clientAuth");
        mFolder.Write("no-certificate.pem", "no certificate\n");
        mCertificates = VTestCertificates{PathOf("ca.pem"),       PathOf("other-ca.pem"),
                                          PathOf("other-ca.key"), PathOf("entity.pem"),
                                          PathOf("entity.key"),   PathOf("tester.pem"),
                                          PathOf("tester.key"),   PathOf("no-certificate.pem")};
    }

    VTempDirectory mFolder{"harwick-tls"};
    mutable unsigned mSerial = 0;
    VTestCertificates mCertificates;
};

} // namespace

const VTestCertificates& TestCertificates()
{
    static const VCertificateFolder folder;
    return folder.Certificates();
}

std::unique_ptr<VTlsFront> StartTlsFront(std::uint16_t plainPort, const std::string& clientCa)
{
    const VTestCertificates& files = TestCertificates();
    auto pFront =
        std::make_unique<VTlsFront>(VSimulatorTls{files.mEntity, files.mEntityKey, clientCa});
    pFront->Start("127.0.0.1", 0, plainPort);
    return pFront;
}

std::string GatewayOf(const VTlsFront& front)
{
    return "127.0.0.1:" + std::to_string(front.Port());
}

VSimulatorConfig TlsTestEcus()
{
    VSimulatorConfig config;
    VSimulatedEcu engine;
    engine.mName = "EngineControl";
    engine.mLogicalAddress = 0x1001;
    engine.mDataIdentifiers = {{0xF18C, {0x45, 0x4E, 0x47}}};
    config.mEcus = {engine};
    return config;
}
