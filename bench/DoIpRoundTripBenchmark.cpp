// One request's round trip over loopback to the ECU simulator: through the library's DoIP
// connection (an I/O thread, a listener) against the hand-written blocking client, in the same
// run. Each iteration times both, in alternating order; the ratio is of the two medians.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <benchmark/benchmark.h>

#include "DoIp/VDoIpConnection.h"
#include "EcuSim/VEcuSimulator.h"
#include "PlainDoIpClient.h"

namespace
{

using namespace std::chrono_literals;

// The library connection's address; the plain client uses 0x0E81, as both stay connected
// throughout the run.
constexpr std::uint16_t kTester = 0x0E80;
constexpr std::uint16_t kEcu = 0x1001;
const std::vector<std::uint8_t> kReadVin{0x22, 0xF1, 0x90};

// The ECU gets no name here, since both clients reach it by logical address.
VSimulatorConfig OneEcu()
{
    VSimulatorConfig config;
    config.mVin = "WHARWICK000000001";
    VSimulatedEcu ecu;
    ecu.mLogicalAddress = kEcu;
    ecu.mDataIdentifiers[0xF190] =
        std::vector<std::uint8_t>(config.mVin.begin(), config.mVin.end());
    config.mEcus.push_back(ecu);
    return config;
}

// Hands the I/O thread's responses to the waiting benchmark thread.
class VResponseWaiter : public DoIp::IDoIpListener
{
public:
    // Called on the I/O thread. It counts messages without looking at their content, so a request
    // must be answered before the next is sent.
    void OnDiagnosticMessage(std::uint16_t, std::uint16_t,
                             const std::vector<std::uint8_t>&) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mResponses;
        mArrived.notify_one();
    }
    void OnProtocolFault(const DoIp::VDoIpError&) override {}
    // Not passed on: a lost connection shows as WaitFor running out of time.
    void OnConnectionLost(const DoIp::VDoIpError&) override {}

    // Whether the response numbered count came within the time.
    bool WaitFor(unsigned count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // Comparing with a running count means a response that arrives before the wait begins is
        // not missed, and a spurious wake-up does not end the wait.
        return mArrived.wait_for(lock, 2s, [&] { return mResponses >= count; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mArrived;
    // Guarded by mMutex and never reset, so it must be compared with the total sent so far.
    unsigned mResponses = 0;
};

// Puts just the middle sample in its place, in a copy, which is cheaper than a full sort. The
// samples must not be empty.
double MedianOf(std::vector<double> samples)
{
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

void BM_DoIpRoundTrip(benchmark::State& state)
{
    VEcuSimulator simulator(OneEcu());
    simulator.Start("127.0.0.1", 0, 0);
    // Declared before the connection, so it is destroyed after the connection that calls it.
    VResponseWaiter waiter;
    DoIp::VDoIpConnection connection(&waiter);
    connection.Connect({"127.0.0.1", simulator.TcpPort()}, 2s);
    // Routing has to be active before the first diagnostic message is sent.
    connection.ActivateRouting(kTester, 2s);
    VPlainDoIpClient plain("127.0.0.1", simulator.TcpPort(), 0x0E81);

    unsigned sent = 0;
    auto throughConnection = [&]
    {
        connection.SendDiagnostic(kEcu, kReadVin, 2s);
        // Counts the request just sent: the first waits for response 1, the second for response 2.
        if (!waiter.WaitFor(++sent))
            state.SkipWithError("no response through the connection");
    };
    // DoNotOptimize keeps the compiler from treating the response as unused.
    auto throughPlainSocket = [&] { benchmark::DoNotOptimize(plain.Request(kEcu, kReadVin)); };
    // The callable is copied, but its captures are references, so sent still advances in the
    // enclosing function.
    auto secondsOf = [](auto call)
    {
        const auto start = std::chrono::steady_clock::now();
        call();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    std::vector<double> library;
    std::vector<double> baseline;
    for (auto _ : state)
    {
        // Both vectors grow by one per round, so the parity of the size switches which side goes
        // first.
        if (library.size() % 2 == 0)
        {
            library.push_back(secondsOf(throughConnection));
            baseline.push_back(secondsOf(throughPlainSocket));
        }
        else
        {
            baseline.push_back(secondsOf(throughPlainSocket));
            library.push_back(secondsOf(throughConnection));
        }
    }
    // MedianOf reads an element, so it must not be reached if the loop ran no round.
    if (library.empty())
        return;
    const double libraryMedian = MedianOf(library);
    const double baselineMedian = MedianOf(baseline);
    state.counters["connection_us"] = libraryMedian * 1e6;
    state.counters["plain_socket_us"] = baselineMedian * 1e6;
    state.counters["ratio"] = libraryMedian / baselineMedian;
}

} // namespace

BENCHMARK(BM_DoIpRoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
