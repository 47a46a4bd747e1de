// The DoIP request path (channel, module, connection, TCP, simulator and back) against a client
// written by hand on a plain socket that makes the same exchange with the same simulator, in one
// run: each iteration times both, in alternating order; the ratio is of the two medians.
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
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
#include "EcuSim/VEcuSimulator.h"
#include "HeapCount.h"
#include "NetworkRequest.h"
#include "NetworkSession.h"
#include "Request/VRequestError.h"

namespace
{

using VBytes = std::vector<std::uint8_t>;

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

// The baseline: one TCP socket, the DoIP frames written and read by hand, nothing else.
class VPlainClient
{
public:
    // Connects and activates routing, which DoIP requires before diagnostic messages, so a
    // constructed client is ready for Request.
    VPlainClient(std::uint16_t port, std::uint16_t tester)
        : mSocket(socket(AF_INET, SOCK_STREAM, 0)), mTester(tester)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Port and address go into the structure in network byte order.
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int noDelay = 1;
        // Turns off Nagle's algorithm, so that small frames are not held back and the delay
        // counted as round-trip time.
        setsockopt(mSocket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        if (connect(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("plain client: cannot connect");
        // The payload is the tester address, high byte first, activation type 0 and four reserved
        // bytes: 0x0E81 is sent as 0E 81 00 00 00 00 00.
        Write(0x0005, {std::uint8_t(tester >> 8), std::uint8_t(tester), 0, 0, 0, 0, 0});
        if (ReadFrame().first != 0x0006)
            throw std::runtime_error("plain client: no routing activation");
    }
    ~VPlainClient() { close(mSocket); }
    VPlainClient(const VPlainClient&) = delete;
    VPlainClient& operator=(const VPlainClient&) = delete;

    // One request is outstanding at a time on a client, so the next diagnostic message is taken as
    // its answer without matching addresses. Two threads must not share a client.
    VBytes Request(std::uint16_t target, const VBytes& uds)
    {
        // A diagnostic message starts with source and target address, two bytes each, followed by
        // the UDS bytes.
        VBytes payload = {std::uint8_t(mTester >> 8), std::uint8_t(mTester),
                          std::uint8_t(target >> 8), std::uint8_t(target)};
        payload.insert(payload.end(), uds.begin(), uds.end());
        Write(0x8001, payload);
        for (;;)
        {
            // Other frames, such as the acknowledgement DoIP sends ahead of the answer, are read
            // and dropped. The loop ends with a diagnostic message or an exception from ReadFrame.
            const auto frame = ReadFrame();
            // The first four payload bytes are the addresses; without them the result has the same
            // form as the library's response bytes.
            if (frame.first == 0x8001)
                return VBytes(frame.second.begin() + 4, frame.second.end());
        }
    }

private:
    // Puts the 8-byte DoIP header before the payload: version, its bitwise inverse, type and
    // length, high byte first. The VIN request has a payload of 4 + 3 = 7 bytes and so a frame of
    // 15.
    void Write(std::uint16_t type, const VBytes& payload)
    {
        const auto length = static_cast<std::uint32_t>(payload.size());
        VBytes frame = {0x02,
                        0xFD,
                        std::uint8_t(type >> 8),
                        std::uint8_t(type),
                        std::uint8_t(length >> 24),
                        std::uint8_t(length >> 16),
                        std::uint8_t(length >> 8),
                        std::uint8_t(length)};
        frame.insert(frame.end(), payload.begin(), payload.end());
        // A partial send counts as a failure; the rest is not sent later.
        if (send(mSocket, frame.data(), frame.size(), 0) != static_cast<ssize_t>(frame.size()))
            throw std::runtime_error("plain client: cannot send");
    }

    // TCP keeps no frame boundaries, so recv may return part of what was asked for; the loop goes
    // on from there. A size of 0 returns without calling recv.
    void ReadExactly(std::uint8_t* pBytes, std::size_t size)
    {
        for (std::size_t done = 0; done < size;)
        {
            const ssize_t got = recv(mSocket, pBytes + done, size - done, 0);
            // Zero means the peer closed the connection, a negative value an error.
            if (got <= 0)
                throw std::runtime_error("plain client: connection ended");
            done += static_cast<std::size_t>(got);
        }
    }

    std::pair<std::uint16_t, VBytes> ReadFrame()
    {
        std::uint8_t header[8];
        ReadExactly(header, sizeof header);
        const std::uint16_t type = std::uint16_t(header[2] << 8 | header[3]);
        // Widened before the shift: a byte is promoted to int, where 0x80 << 24 would reach the
        // sign bit.
        const std::uint32_t length = std::uint32_t(header[4]) << 24 |
                                     std::uint32_t(header[5]) << 16 |
                                     std::uint32_t(header[6]) << 8 | header[7];
        VBytes payload(length);
        ReadExactly(payload.data(), payload.size());
        return {type, payload};
    }

    // Closed by the destructor; copying is deleted so that two clients cannot close one
    // descriptor.
    int mSocket;
    std::uint16_t mTester;
};

// The simulator and a DoIP network of that many ECUs behind it, set up through the library.
class VBench
{
public:
    explicit VBench(unsigned ecus) : mSimulator(SimulatedEcus(ecus))
    {
        SetComModuleDirectory(HARWICK_MODULE_DIRECTORY);
        // Started before the session is made, because Gateway() asks the simulator for its TCP
        // port.
        mSimulator.Start("127.0.0.1", 0, 0);
        mpSession = MakeNetworkSession(EBuilderKind::eDoIp, "", Gateway());
        mpNetwork = &mpSession->SetUp(Network(ecus));
    }
    // Runs before the members are destroyed, so the simulator is still there while the network
    // closes.
    ~VBench() { mpSession->TearDown(); }
    VBench(const VBench&) = delete;
    VBench& operator=(const VBench&) = delete;

    std::string Gateway() const { return "127.0.0.1:" + std::to_string(mSimulator.TcpPort()); }
    std::uint16_t Port() const { return mSimulator.TcpPort(); }
    HarwickManager::INetworkHandle& NetworkHandle() { return *mpNetwork; }

private:
    // Declared before the session and therefore destroyed after it.
    VEcuSimulator mSimulator;
    std::unique_ptr<INetworkSession> mpSession;
    HarwickManager::INetworkHandle* mpNetwork = nullptr;
};

// Uses the steady clock, which adjustments of the system time do not move. An exception from the
// function passes through, leaving no sample.
template <typename TFunction> double SecondsOf(TFunction function)
{
    const auto start = std::chrono::steady_clock::now();
    function();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts a copy, so the caller's samples keep their order. Needs at least one sample; an even count
// gives the upper middle one, index 1000 of 2000.
double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// A positive answer is 0x62 (0x22 + 0x40), two identifier bytes and 17 VIN characters: 20 bytes.
void CheckVin(const VBytes& response)
{
    if (response.size() != 20 || response[0] != 0x62)
        throw std::runtime_error("not the VIN response");
}

void RoundTrip(benchmark::State& state)
{
    VBench bench(1);
    VPlainClient plain(bench.Port(), kTester + 1);
    std::vector<double> library;
    std::vector<double> baseline;
    bool bLibraryFirst = true;
    for (auto _ : state)
    {
        const auto viaLibrary = [&]
        {
            // The check is inside the timed call on both sides, so its cost falls on both. at(0)
            // throws if no response came.
            library.push_back(SecondsOf(
                [&] {
                    CheckVin(
                        SendRequest(bench.NetworkHandle(), EcuName(0), kReadVin, 0).at(0).mBytes);
                }));
        };
        const auto viaPlainSocket = [&]
        { baseline.push_back(SecondsOf([&] { CheckVin(plain.Request(kFirstEcu, kReadVin)); })); };
        // The comma operator runs the left call to its end before the right one, so the two never
        // overlap.
        if (bLibraryFirst)
            viaLibrary(), viaPlainSocket();
        else
            viaPlainSocket(), viaLibrary();
        bLibraryFirst = !bLibraryFirst;
    }
    state.counters["library_us"] = Median(library) * 1e6;
    state.counters["baseline_us"] = Median(baseline) * 1e6;
    // Above 1 means the library took longer than the plain socket.
    state.counters["ratio"] = Median(library) / Median(baseline);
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
// Real time is used because the requests run on other threads, whose work the main thread's CPU
// time would not show.
BENCHMARK(Throughput)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ConnectionMemory)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
