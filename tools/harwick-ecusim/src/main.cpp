// harwick-ecusim: a DoIP entity with simulated ECUs on a loopback port, for trying a tester
// without a vehicle.
#include <atomic>
#include <chrono>
#include <csignal>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "EcuSim/OdxSimulation.h"
#include "EcuSim/VEcuSimulator.h"
#include "EcuSim/VTlsFront.h"
#include "Platform/SystemText.h"
#include "VParentWatch.h"

namespace
{

// Set by the signal handler and by the thread reading standard input, and polled by the main loop.
std::atomic<bool> gbStopRequested{false};
// A count rather than a flag, so that commands arriving close together are not merged: three lines
// read during one sleep of the main loop lead to three requests. The input thread adds and the
// main thread subtracts.
std::atomic<unsigned> gAliveChecksRequested{0};

// A signal handler may do very little, so it just sets the flag; the main loop sees it on its next
// pass and does the actual stopping.
extern "C" void RequestStop(int)
{
    gbStopRequested = true;
}

} // namespace

// Returns 0 after an ordinary stop or --help, 2 for wrong usage, and 1 when an exception ends the
// set-up or the run.
int main(int argc, char** argv)
{
    // First, so that a parent that ends while the ECUs are read is seen.
    const VParentWatch parent;
    CLI::App app{"A DoIP entity (ISO 13400-2) with simulated ECUs behind it, on a loopback "
                 "address; runs until interrupted",
                 "harwick-ecusim"};
    std::string configPath;
    std::vector<std::string> odxPaths;
    std::string valuesPath;
    std::vector<std::string> variants;
    std::string address = "127.0.0.1";
    std::uint16_t port = 13400;
    // The same number as the TCP port is no conflict, since TCP and UDP ports are separate.
    std::uint16_t udpPort = 13400;
    unsigned seconds = 0;
    bool untilInputCloses = false;
    bool outliveParent = false;
    VSimulatorTls tls;
    std::uint16_t tlsPort = 3496;
    // The same options on every platform; on Windows a path may start with a slash, too.
    app.allow_windows_style_options(false);
    CLI::Option* pConfig =
        app.add_option("CONFIG", configPath, "the ECUs, as JSON (see docs/doip.md)");
    CLI::Option* pOdx = app.add_option("--odx", odxPaths,
                                       "the ECUs of a PDX archive (or a directory of them), "
                                       "answering their services from it; may be given again");
    // Rules out giving both sources; that at least one is given is checked after parsing.
    pConfig->excludes(pOdx);
    app.add_option("--values", valuesPath,
                   "physical values for the positive responses of --odx, as JSON: "
                   "{\"ECU\": {\"SERVICE\": {\"NAME\": VALUE}}}")
        ->needs(pOdx);
    app.add_option("--variant", variants,
                   "with --odx: the ECU of this ECU variant answers the variant's services; may "
                   "be given again")
        ->needs(pOdx);
    app.add_option("--address", address, "loopback address to listen on (127.0.0.1 or ::1)")
        ->capture_default_str();
    app.add_option("--port", port, "TCP port for diagnostic traffic; 0 takes a free one")
        ->capture_default_str();
    app.add_option("--udp-port", udpPort, "UDP port for vehicle identification; 0 takes a free one")
        ->capture_default_str();
    CLI::Option* pCertificate =
        app.add_option("--tls-certificate", tls.mCertificateFile,
                       "PEM file of the entity's certificate: with --tls-key, DoIP over TLS is "
                       "served on --tls-port too");
    CLI::Option* pKey =
        app.add_option("--tls-key", tls.mPrivateKeyFile, "PEM file of that certificate's key");
    // Required in both directions, so either option alone is a parse error and the code below need
    // test only the certificate's path.
    pCertificate->needs(pKey);
    pKey->needs(pCertificate);
    app.add_option("--tls-ca", tls.mClientCaFile,
                   "PEM file of the CAs a tester's certificate must chain to: with it, a tester "
                   "must show one")
        ->needs(pCertificate);
    app.add_option("--tls-port", tlsPort, "TCP port for DoIP over TLS; 0 takes a free one")
        ->capture_default_str()
        ->needs(pCertificate);
    app.add_option("--seconds", seconds, "stop after this many seconds (0: when interrupted)")
        ->capture_default_str();
    app.add_flag("--until-input-closes", untilInputCloses,
                 "take commands from standard input, one a line (alive-check: send an alive check "
                 "request on every connection), and stop when it ends, as it does when the process "
                 "that holds its other end (a test, a script) ends however it ends");
    app.add_flag("--outlive-parent", outliveParent,
                 "keep running when the process that started it ends (by default it ends with "
                 "it, so that a killed test or script leaves none running)");
    // A path is UTF-8 on every platform; CLI11 takes what follows the program's name, last first.
    const std::vector<std::string> given = Utf8Arguments(argc, argv);
    // For the arguments {"harwick-ecusim", "--port", "0"} this gives {"0", "--port"}: the
    // program's name is the last element in reverse order, and ending one earlier leaves it out.
    // An empty list has no such element, and subtracting 1 would step outside it.
    std::vector<std::string> arguments(given.rbegin(), given.rend() - (given.empty() ? 0 : 1));
    try
    {
        app.parse(arguments);
    }
    catch (const CLI::ParseError& error)
    {
        // Bad usage exits 2, as harwickctl's does; --help is no error.
        const int status = app.exit(error);
        // The exit call has printed the help or the error and returns 0 for help; its various
        // error codes all become 2.
        return status == 0 ? 0 : 2;
    }

    try
    {
        if (configPath.empty() && odxPaths.empty())
        {
            std::cerr << "harwick-ecusim: give CONFIG or --odx FILE.pdx" << std::endl;
            return 2;
        }
        std::vector<std::string> notes;
        // Only the ODX branch fills the notes. An exception from either reader ends in the handler
        // below with exit code 1, before Start is called.
        VEcuSimulator simulator(
            odxPaths.empty() ? ReadSimulatorConfig(configPath)
                             : SimulatorConfigFromOdx(odxPaths, variants, valuesPath, notes));
        for (const std::string& note : notes)
            std::cerr << "harwick-ecusim: " << note << std::endl;
        // Declared after the simulator and so destroyed before it, also when an exception unwinds.
        // It is constructed before the simulator starts, so that a TLS set-up that throws does so
        // before the simulator is started.
        std::optional<VTlsFront> tlsFront;
        if (!tls.mCertificateFile.empty())
            tlsFront.emplace(tls);
        // The simulator starts first because the front forwards to its actual TCP port, which with
        // --port 0 is known only afterwards.
        simulator.Start(address, port, udpPort);
        if (tlsFront)
            tlsFront->Start(address, tlsPort, simulator.TcpPort());
        // An IPv6 address is put in brackets to keep its colons apart from the port's: "::1" with
        // port 13400 is shown as [::1]:13400.
        const std::string shown =
            address.find(':') == std::string::npos ? address : "[" + address + "]";
        // Printed once the ports are bound, so the numbers are the real ones even where 0 was
        // asked for. The flush at the end of the last line lets a script reading through a pipe
        // see them at once.
        std::cout << "listening on " << shown << ":" << simulator.TcpPort() << "\n";
        if (tlsFront)
            std::cout << "TLS on " << shown << ":" << tlsFront->Port() << "\n";
        std::cout << "vehicle identification on " << shown << ":" << simulator.UdpPort() << " (UDP)"
                  << std::endl;
        // Until here an interrupt has its default effect and ends the process directly, for
        // instance while the ECUs are still being read.
        std::signal(SIGINT, RequestStop);
        std::signal(SIGTERM, RequestStop);
        // Left blocked in its read when the simulator stops otherwise; the process ends it.
        if (untilInputCloses)
            std::thread(
                []
                {
                    // This thread is detached and may still be running when main returns, so it
                    // captures nothing of main's and uses only globals and the standard streams.
                    for (std::string line; std::getline(std::cin, line);)
                    {
                        // Input with Windows line ends leaves a carriage return behind:
                        // "alive-check\r" has to become "alive-check" to match.
                        if (!line.empty() && line.back() == '\r')
                            line.pop_back();
                        if (line == "alive-check")
                            ++gAliveChecksRequested;
                        else if (!line.empty())
                            std::cerr << "harwick-ecusim: unknown command \"" << line
                                      << "\"; known: alive-check" << std::endl;
                    }
                    // Set after the last increment, so a main thread that sees the flag also sees
                    // the full count of commands.
                    gbStopRequested = true;
                })
                .detach();
        // Commands given before the input ended are carried out before the simulator stops.
        const auto carryOutCommands = [&simulator]
        {
            // Only this thread lowers the count, so it cannot drop below zero between the test and
            // the decrement, and an increment made during a send is kept for the next round.
            for (; gAliveChecksRequested > 0; --gAliveChecksRequested)
            {
                simulator.SendAliveCheck();
                std::cout << "alive check request sent on every connection" << std::endl;
            }
        };
        // With 0 seconds this moment has passed at once, which is why the loop tests for 0
        // separately. The steady clock is not moved by changes to the system time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!gbStopRequested && (seconds == 0 || std::chrono::steady_clock::now() < end) &&
               (outliveParent || !parent.ParentEnded()))
        {
            carryOutCommands();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Picks up what arrived during the last sleep: if "alive-check" and the end of input both
        // come within those 50 ms, the loop ends with the count still at 1.
        carryOutCommands();
        // The front goes first, since its relays are connected to the simulator's port.
        if (tlsFront)
            tlsFront->Stop();
        simulator.Stop();
    }
    catch (const std::exception& error)
    {
        std::cerr << "harwick-ecusim: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
