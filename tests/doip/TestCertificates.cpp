#include "TestCertificates.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace
{

class VCertificateFolder
{
public:
    VCertificateFolder()
    {
        std::random_device random;
        mFolder = std::filesystem::temp_directory_path() /
                  ("harwick-tls-" + std::to_string(random()) + "-" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(mFolder);
        Make();
    }

    ~VCertificateFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    VCertificateFolder(const VCertificateFolder&) = delete;
    VCertificateFolder& operator=(const VCertificateFolder&) = delete;

    const VTestCertificates& Certificates() const { return mCertificates; }

private:
    std::string PathOf(const std::string& name) const { return (mFolder / name).string(); }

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
        const std::string extensionFile = PathOf(name + ".ext");
        std::ofstream(extensionFile) << extensions << "\n";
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
        std::ofstream(PathOf("no-certificate.pem")) << "no certificate\n";
        mCertificates = VTestCertificates{PathOf("ca.pem"),       PathOf("other-ca.pem"),
                                          PathOf("other-ca.key"), PathOf("entity.pem"),
                                          PathOf("entity.key"),   PathOf("tester.pem"),
                                          PathOf("tester.key"),   PathOf("no-certificate.pem")};
    }

    std::filesystem::path mFolder;
    mutable unsigned mSerial = 0;
    VTestCertificates mCertificates;
};

} // namespace

const VTestCertificates& TestCertificates()
{
    static const VCertificateFolder folder;
    return folder.Certificates();
}
