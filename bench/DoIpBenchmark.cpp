// The DoIP request path (channel, module, connection, TCP, simulator and back) against a client
// written by hand on a plain socket that makes the same exchange with the same simulator, in one
// run: each iteration times both, in alternating order; the ratio is of the two medians.
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "ComModule/ComModuleLoaderControl.h"
#include "DelayedEntity.h"
#include "DoIp/VDoIpConnection.h"
#include "EcuSim/VEcuSimulator.h"
#include "HeapCount.h"
#include "NetworkRequest.h"
#include "NetworkSession.h"
#include "PlainFrames.h"
#include "Request/VRequestError.h"
#include "Timing.h"

namespace
{

// UDS ReadDataByIdentifier (0x22) for identifier 0xF190, the VIN; SimulatedEcus must fill that
// same identifier.
const VBytes kReadVin = {0x22, 0xF1, 0x90};
// ECU number i answers at kFirstEcu + i, so 100 ECUs take 0x1001 to 0x1064.
const std::uint16_t kFirstEcu = 0x1001;
// The library's tester address. Plain clients count up from the next one, so that connections open
// side by side differ in address.
const std::uint16_t kTester = 0x0E80;

// The simulator, the network description and the requests all take their names from here, which
// keeps them in agreement.
std::string EcuName(unsigned index)
{
    return "Ecu" + std::to_string(index);
}

// Each ECU answers with the same 17-character VIN, whose length CheckVin relies on.
VSimulatorConfig SimulatedEcus(unsigned count)
{
    VSimulatorConfig config;
    config.mVin = "WHARWICK000000001";
    for (unsigned index = 0; index < count; ++index)
    {
        VSimulatedEcu ecu;
        ecu.mName = EcuName(index);
        ecu.mLogicalAddress = static_cast<std::uint16_t>(kFirstEcu + index);
        ecu.mDataIdentifiers[0xF190] = VBytes(config.mVin.begin(), config.mVin.end());
        config.mEcus.push_back(ecu);
    }
    return config;
}

// Describes to the library the ECUs that SimulatedEcus creates; names and logical addresses must
// match for the same count.
VSubnetComParamConfigColl Network(unsigned count)
{
    VSubnetComParamConfigColl config;
    config.mBusSystem = {"Bench_DoIP", "BusSystem", ""};
    config.mBusSystemComParams = {{"CP_DoIPLogicalTesterAddress", std::to_string(kTester)}};
    for (unsigned index = 0; index < count; ++index)
    {
        const std::string name = EcuName(index);
        VEcuDesc ecu;
        ecu.mId = {name, "", ""};
        ecu.mDiagChannelPhys = {name + "_Phys", "Phys", ""};
        ecu.mTransmitters = {{name + "_Tx", "DoIp", ""}};
        ecu.mReceivers = {{name + "_Rx", "DoIp", ""}};
        // The links repeat the ids assigned above, so the channel, transmitter and receiver have
        // to be filled in first.
        ecu.mLinks = {{ecu.mDiagChannelPhys, ecu.mTransmitters[0]},
                      {ecu.mDiagChannelPhys, ecu.mReceivers[0]},
                      {ecu.mReceivers[0], ecu.mTransmitters[0]}};
        // Parameters are passed as decimal text: the first ECU's 0x1001 becomes "4097".
        ecu.mComParams = {{"CP_DoIPLogicalEcuAddress", std::to_string(kFirstEcu + index)},
                          {"CP_P2Max", "2000000"}};
        config.mEcus.push_back(ecu);
    }
    return config;
}

// The baseline: one blocking TCP socket, the DoIP frames written and read by hand, nothing else.
class VPlainClient
{
public:
    VPlainClient(std::uint16_t port, std::uint16_t tester)
        : mSocket(socket(AF_INET, SOCK_STREAM, 0)), mTester(tester)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int noDelay = 1;
        setsockopt(mSocket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        if (connect(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("plain client: cannot connect");
        WritePlainFrame(mSocket, 0x0005,
                        {std::uint8_t(tester >> 8), std::uint8_t(tester), 0, 0, 0, 0, 0});
        if (ReadPlainFrame(mSocket).mType != 0x0006)
            throw std::runtime_error("plain client: no routing activation");
    }
    ~VPlainClient() { close(mSocket); }
    VPlainClient(const VPlainClient&) = delete;
    VPlainClient& operator=(const VPlainClient&) = delete;

    // Writes the message, reads its acknowledgement, then its response.
    VBytes Request(std::uint16_t target, const VBytes& uds)
    {
        VBytes payload(4 + uds.size());
        payload[0] = std::uint8_t(mTester >> 8);
        payload[1] = std::uint8_t(mTester);
        payload[2] = std::uint8_t(target >> 8);
        payload[3] = std::uint8_t(target);
        std::copy(uds.begin(), uds.end(), payload.begin() + 4);
        WritePlainFrame(mSocket, 0x8001, payload);
        for (;;)
        {
            const VPlainFrame frame = ReadPlainFrame(mSocket);
            if (frame.mType == 0x8001)
                return VBytes(frame.mPayload.begin() + 4, frame.mPayload.end());
        }
    }

private:
    // Closed by the destructor; copying is deleted so that two clients cannot close one
    // descriptor.
    int mSocket;
    std::uint16_t mTester;
};

// A DoIP network of that many ECUs behind the entity on that port, set up through the library.
class VLibraryNetwork
{
public:
    VLibraryNetwork(std::uint16_t port, unsigned ecus)
    {
        SetComModuleDirectory(HARWICK_MODULE_DIRECTORY);
        mpSession =
            MakeNetworkSession(EBuilderKind::eDoIp, "", "127.0.0.1:" + std::to_string(port));
        mpNetwork = &mpSession->SetUp(Network(ecus));
    }
    ~VLibraryNetwork() { mpSession->TearDown(); }
    VLibraryNetwork(const VLibraryNetwork&) = delete;
    VLibraryNetwork& operator=(const VLibraryNetwork&) = delete;

    HarwickManager::INetworkHandle& NetworkHandle() { return *mpNetwork; }

private:
    std::unique_ptr<INetworkSession> mpSession;
    HarwickManager::INetworkHandle* mpNetwork = nullptr;
};

// The simulator, and that network behind it.
class VBench
{
public:
    explicit VBench(unsigned ecus) : mSimulator(SimulatedEcus(ecus)), mNetwork(Port(), ecus) {}

    std::uint16_t Port() const { return mSimulator.TcpPort(); }
    HarwickManager::INetworkHandle& NetworkHandle() { return mNetwork.NetworkHandle(); }

private:
    struct VStarted : VEcuSimulator
    {
        explicit VStarted(VSimulatorConfig config) : VEcuSimulator(std::move(config))
        {
            Start("127.0.0.1", 0, 0);
        }
    };
    VStarted mSimulator;
    VLibraryNetwork mNetwork;
};

// A positive answer is 0x62 (0x22 + 0x40), two identifier bytes and 17 VIN characters: 20 bytes.
void CheckVin(const VBytes& response)
{
    if (response.size() != 20 || response[0] != 0x62)
        throw std::runtime_error("not the VIN response");
}

// How often each thread of this process has gone to sleep so far, by its id, from
// /proc/self/task/<tid>/status: a thread that sleeps until it is woken counts one each time.
std::map<std::string, long> VoluntarySwitches()
{
    std::map<std::string, long> switches;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                switches[task.path().filename().string()] = std::stol(line.substr(24));
    }
    return switches;
}

long AllVoluntarySwitches()
{
    long sum = 0;
    for (const auto& thread : VoluntarySwitches())
        sum += thread.second;
    return sum;
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What one side's requests cost: the wall time of each, and the processor time of the whole
// process per request (every thread's, the entity's included, which does the same for both).
struct VCosts
{
    std::vector<double> mWall;
    double mCpu = 0;
    // How often the process's threads went to sleep, the 1 ms below included.
    long mSleeps = 0;

    // After the request the process is left alone for 1 ms before its processor time is read, so
    // that what the request's threads still do after it returned is counted with it.
    template <typename TRequest> void Measure(TRequest request)
    {
        const long sleepsBefore = AllVoluntarySwitches();
        const double cpuBefore = ProcessCpuSeconds();
        mWall.push_back(SecondsOf(request));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mCpu += ProcessCpuSeconds() - cpuBefore;
        mSleeps += AllVoluntarySwitches() - sleepsBefore;
    }
};

// Times both once per iteration, in alternating order; library first.
template <typename TLibrary, typename TBaseline>
std::pair<VCosts, VCosts> Interleaved(benchmark::State& state, TLibrary library, TBaseline baseline)
{
    VCosts libraryCosts;
    VCosts baselineCosts;
    bool bLibraryFirst = true;
    for (auto _ : state)
    {
        if (bLibraryFirst)
            libraryCosts.Measure(library);
        baselineCosts.Measure(baseline);
        if (!bLibraryFirst)
            libraryCosts.Measure(library);
        bLibraryFirst = !bLibraryFirst;
    }
    return {libraryCosts, baselineCosts};
}

// The median wall times, the mean processor times and their ratios, library against baseline.
void Report(benchmark::State& state, const std::pair<VCosts, VCosts>& costs)
{
    const double libraryWall = Median(costs.first.mWall);
    const double baselineWall = Median(costs.second.mWall);
    const double libraryCpu = costs.first.mCpu / static_cast<double>(costs.first.mWall.size());
    const double baselineCpu = costs.second.mCpu / static_cast<double>(costs.second.mWall.size());
    state.counters["library_us"] = libraryWall * 1e6;
    state.counters["baseline_us"] = baselineWall * 1e6;
    state.counters["ratio"] = libraryWall / baselineWall;
    state.counters["library_cpu_us"] = libraryCpu * 1e6;
    state.counters["baseline_cpu_us"] = baselineCpu * 1e6;
    state.counters["cpu_ratio"] = libraryCpu / baselineCpu;
    state.counters["library_sleeps"] =
        static_cast<double>(costs.first.mSleeps) / static_cast<double>(costs.first.mWall.size());
    state.counters["baseline_sleeps"] =
        static_cast<double>(costs.second.mSleeps) / static_cast<double>(costs.second.mWall.size());
}

// Back to back: the simulator answers at once.
void RoundTrip(benchmark::State& state)
{
    VBench bench(1);
    VPlainClient plain(bench.Port(), kTester + 1);
    Report(
        state,
        Interleaved(
            state,
            [&]
            { CheckVin(SendRequest(bench.NetworkHandle(), EcuName(0), kReadVin, 0).at(0).mBytes); },
            [&] { CheckVin(plain.Request(kFirstEcu, kReadVin)); }));
}

// One request at a time to an ECU that answers 20 ms after its acknowledgement.
void IsolatedRequest(benchmark::State& state)
{
    VDelayedEntity entity(std::chrono::milliseconds(20), "WHARWICK000000001");
    VLibraryNetwork network(entity.Port(), 1);
    VPlainClient plain(entity.Port(), kTester + 1);
    Report(state,
           Interleaved(
               state,
               [&] {
                   CheckVin(
                       SendRequest(network.NetworkHandle(), EcuName(0), kReadVin, 0).at(0).mBytes);
               },
               [&] { CheckVin(plain.Request(kFirstEcu, kReadVin)); }));
}

// The connection alone, the module and the request path left out: what of the round trip's cost
// is the connection's.
class VResponseWaiter final : public DoIp::IDoIpListener
{
public:
    void OnDiagnosticMessage(std::uint16_t, std::uint16_t, const VBytes& userData) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mResponse = userData;
        mbArrived = true;
        mArrived.notify_one();
    }
    void OnProtocolFault(const DoIp::VDoIpError&) override {}
    void OnConnectionLost(const DoIp::VDoIpError&) override {}

    VBytes Await()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (!mArrived.wait_for(lock, std::chrono::seconds(2), [this] { return mbArrived; }))
            throw std::runtime_error("connection: no response");
        mbArrived = false;
        return mResponse;
    }

private:
    std::mutex mMutex;
    std::condition_variable mArrived;
    bool mbArrived = false;
    VBytes mResponse;
};

void ConnectionRoundTrip(benchmark::State& state)
{
    VEcuSimulator simulator(SimulatedEcus(1));
    simulator.Start("127.0.0.1", 0, 0);
    VResponseWaiter waiter;
    DoIp::VDoIpConnection connection(&waiter);
    connection.Connect(DoIp::VEndpoint{"127.0.0.1", simulator.TcpPort()},
                       std::chrono::milliseconds(2000));
    connection.ActivateRouting(kTester, std::chrono::milliseconds(2000));
    VPlainClient plain(simulator.TcpPort(), kTester + 1);
    Report(state, Interleaved(
                      state,
                      [&]
                      {
                          connection.SendDiagnostic(kFirstEcu, kReadVin,
                                                    std::chrono::milliseconds(2000));
                          CheckVin(waiter.Await());
                      },
                      [&] { CheckVin(plain.Request(kFirstEcu, kReadVin)); }));
}

// An open connection that carries nothing: how often its threads wake, per second (the I/O
// thread, and the resolver's that Asio keeps for the connect).
void IdleConnection(benchmark::State& state)
{
    VEcuSimulator simulator(SimulatedEcus(1));
    simulator.Start("127.0.0.1", 0, 0);
    VResponseWaiter waiter;
    DoIp::VDoIpConnection connection(&waiter);
    const std::map<std::string, long> before = VoluntarySwitches();
    connection.Connect(DoIp::VEndpoint{"127.0.0.1", simulator.TcpPort()},
                       std::chrono::milliseconds(2000));
    connection.ActivateRouting(kTester, std::chrono::milliseconds(2000));
    // The connection's threads are those that came with Connect.
    auto connectionWakeUps = [&before]
    {
        long sum = 0;
        for (const auto& thread : VoluntarySwitches())
            if (before.count(thread.first) == 0)
                sum += thread.second;
        return sum;
    };
    const std::chrono::seconds idle(2);
    long wakeUps = 0;
    for (auto _ : state)
    {
        const long first = connectionWakeUps();
        std::this_thread::sleep_for(idle);
        wakeUps += connectionWakeUps() - first;
    }
    state.counters["connection_wakeups_per_s"] =
        static_cast<double>(wakeUps) / static_cast<double>(state.iterations() * idle.count());
}

constexpr unsigned kEcus = 100;
constexpr unsigned kThreads = 8;
// Divides evenly by kThreads, giving each thread 1250 requests.
constexpr unsigned kRequests = 10000;

// Every thread asks the ECUs of its own share in turn (ECU e is thread e % 8's), so that no two
// ask one ECU at once; the baseline's threads each have a socket of their own, since a plain
// client has no one to hand another thread's responses to.
template <typename TRequest> double ThroughputRun(TRequest request)
{
    // Guards failure while the threads run. They must catch their exceptions themselves, since one
    // leaving a thread function would terminate the process.
    std::mutex failureMutex;
    std::string failure;
    // The time covers starting and joining the threads as well, alike for both clients.
    const double seconds = SecondsOf(
        [&]
        {
            std::vector<std::thread> threads;
            // The lambda takes the thread number by copy, because the loop changes it while
            // earlier threads are running.
            for (unsigned thread = 0; thread < kThreads; ++thread)
                threads.emplace_back(
                    [&, thread]
                    {
                        try
                        {
                            unsigned ecu = thread;
                            for (unsigned done = 0; done < kRequests / kThreads; ++done)
                            {
                                request(thread, ecu);
                                // Steps through the thread's share and wraps: thread 3 asks 3, 11
                                // and so on to 99, then starts again at 3 because 107 is past the
                                // end.
                                ecu = ecu + kThreads < kEcus ? ecu + kThreads : thread;
                            }
                        }
                        catch (const VRequestError& error)
                        {
                            std::lock_guard<std::mutex> lock(failureMutex);
                            failure = error.GetMessage().c_str();
                        }
                        catch (const std::exception& error)
                        {
                            std::lock_guard<std::mutex> lock(failureMutex);
                            failure = error.what();
                        }
                    });
            // Joined inside the timed call, so the time includes the slowest thread, and failure
            // can be read afterwards without the lock.
            for (std::thread& thread : threads)
                thread.join();
        });
    // A failed thread stops early, which would make the run look faster, so its time is thrown
    // away.
    if (!failure.empty())
        throw std::runtime_error(failure);
    return seconds;
}

void Throughput(benchmark::State& state)
try
{
    VBench bench(kEcus);
    std::vector<std::unique_ptr<VPlainClient>> plain;
    // Connected ahead of the timed loop, so connection set-up is not measured. The tester
    // addresses are 0x0E81 to 0x0E88.
    for (unsigned thread = 0; thread < kThreads; ++thread)
        plain.push_back(std::make_unique<VPlainClient>(bench.Port(), kTester + 1 + thread));
    std::vector<double> library;
    std::vector<double> baseline;
    for (auto _ : state)
    {
        library.push_back(ThroughputRun(
            [&](unsigned, unsigned ecu) {
                CheckVin(
                    SendRequest(bench.NetworkHandle(), EcuName(ecu), kReadVin, 0).at(0).mBytes);
            }));
        baseline.push_back(ThroughputRun(
            [&](unsigned thread, unsigned ecu)
            { CheckVin(plain[thread]->Request(std::uint16_t(kFirstEcu + ecu), kReadVin)); }));
    }
    state.counters["library_requests_per_s"] = kRequests / Median(library);
    state.counters["baseline_requests_per_s"] = kRequests / Median(baseline);
    // A ratio of times, not of the rates above: over 1 means the library is slower.
    state.counters["ratio"] = Median(library) / Median(baseline);
}
catch (const std::exception& error)
{
    // The try covers the whole function body, so set-up failures also end up here as a benchmark
    // error.
    state.SkipWithError(error.what());
}

// What one open connection holds on the heap: a network of one ECU set up, less before.
void ConnectionMemory(benchmark::State& state)
{
    VEcuSimulator simulator(SimulatedEcus(1));
    simulator.Start("127.0.0.1", 0, 0);
    SetComModuleDirectory(HARWICK_MODULE_DIRECTORY);
    double bytes = 0;
    for (auto _ : state)
    {
        std::unique_ptr<INetworkSession> pSession = MakeNetworkSession(
            EBuilderKind::eDoIp, "", "127.0.0.1:" + std::to_string(simulator.TcpPort()));
        // Taken once the session object exists, so the figure covers what SetUp adds and not the
        // making of the session.
        const std::size_t before = CurrentHeapCount().mLiveBytes;
        pSession->SetUp(Network(1));
        // Read before TearDown, while the network is open. Each iteration overwrites it, so the
        // counter shows the last one.
        bytes = static_cast<double>(CurrentHeapCount().mLiveBytes - before);
        pSession->TearDown();
    }
    state.counters["heap_bytes_per_open_network"] = bytes;
}

} // namespace

BENCHMARK(RoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(IsolatedRequest)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(ConnectionRoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Throughput)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ConnectionMemory)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleConnection)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
