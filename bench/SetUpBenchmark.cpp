// Set-up and tear-down of synthetic networks through the library, against the hand-wired host in
// the same run. Each iteration times both, in alternating order; the counters are per ECU and the
// ratio is of the two medians. Memory is counted once per case, before the timed iterations.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "DiagCom/IDiagComManager.h"
#include "HandWiredHost.h"
#include "HarwickManager/DefaultNetworkConstructor.h"
#include "HarwickManager/IDirector.h"
#include "HarwickManager/KestStandardRteBuilder.h"
#include "HeapCount.h"
#include "LeanComponents.h"
#include "SyntheticConfig.h"
#include "TestSeams.h"
#include "Timer/VOstrelLibRTE.h"
#include "Timer/VTimerFactory.h"

namespace
{

enum class EPath
{
    eDirector,    // a host's own builder handed to the director
    eConstructor, // VDefaultNetworkConstructor, which also makes the topology
};

// In place for the whole run. No sink is initialised, so every trace record is dropped.
struct VLeanEnvironment
{
    VLeanComModuleLoader mLoader;
    VLeanDiagComManager mManager;
    VScopedComModuleLoader mScopedLoader{mLoader};
    VScopedDiagComManager mScopedManager{mManager};
};

template <typename TFunction> double SecondsOf(TFunction function)
{
    const auto start = std::chrono::steady_clock::now();
    function();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

// Minor page faults of this process so far: a set-up that faults its heap in again after the
// previous tear-down gave it back to the system shows here.
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// One timed way of setting the network up and tearing it down, with its samples.
struct VSamples
{
    std::vector<double> mSeconds;
    long mFaults = 0;

    template <typename TFunction> void Take(TFunction function)
    {
        const long faultsBefore = MinorFaults();
        mSeconds.push_back(SecondsOf(function));
        mFaults += MinorFaults() - faultsBefore;
    }
};

// The heap held while the network is up and the allocations of one set-up and tear-down.
template <typename TSetUp, typename TTearDown> VHeapCount HeapOf(TSetUp setUp, TTearDown tearDown)
{
    const VHeapCount before = CurrentHeapCount();
    setUp();
    const VHeapCount whileUp = CurrentHeapCount();
    tearDown();
    const VHeapCount after = CurrentHeapCount();
    return VHeapCount{after.mAllocations - before.mAllocations,
                      whileUp.mLiveBytes - before.mLiveBytes};
}

// One case's network: the configuration, and for the director the topology and provider made once.
// Every set-up, through the library or by hand, starts from objects of its own.
class VBenchNetwork
{
public:
    VBenchNetwork(EPath path, unsigned ecuCount, unsigned groupCount)
        : mPath(path), mConfig(MakeSyntheticConfig(ecuCount, groupCount)),
          mpProvider(VHarwickConfigBuilder::CreateComParamProvider(mConfig)),
          mpTopology(VHarwickConfigBuilder::CreateDiagTopology(
              mConfig, VHarwickConfigBuilder::eDiagnosticTopology))
    {
    }

    ~VBenchNetwork()
    {
        VHarwickConfigBuilder::Destroy(mpTopology);
        VHarwickConfigBuilder::Destroy(mpProvider);
    }

    VBenchNetwork(const VBenchNetwork&) = delete;
    VBenchNetwork& operator=(const VBenchNetwork&) = delete;

    EPath Path() const { return mPath; }

    void ThroughLibrary()
    {
        if (mPath == EPath::eConstructor)
        {
            HarwickManager::VDefaultNetworkConstructor constructor;
            constructor.InitializeCommunication(mConfig, mRte);
            constructor.DeinitializeCommunication();
            return;
        }
        VDirectorHost host(mRte);
        host.SetUp(*mpTopology, *mpProvider);
        host.TearDown();
    }

    void ThroughHandWiredHost()
    {
        VHandWiredHost host(mModule, *IDiagComManager::Instance(), mRte.GetQuernRte());
        if (mPath == EPath::eConstructor)
            host.SetUpFromConfig(mConfig);
        else
            host.SetUp(*mpTopology, *mpProvider);
        host.TearDown();
    }

    // What both sides of the constructor's rows also do: the topology and the provider made from
    // the configuration and destroyed again.
    void TopologyOnly()
    {
        IComParamProvider* pProvider = VHarwickConfigBuilder::CreateComParamProvider(mConfig);
        IDiagnosticTopology* pTopology = VHarwickConfigBuilder::CreateDiagTopology(
            mConfig, VHarwickConfigBuilder::eDiagnosticTopology);
        VHarwickConfigBuilder::Destroy(pTopology);
        VHarwickConfigBuilder::Destroy(pProvider);
    }

    // The heap the library's objects hold while the network is up; the builder and the timer
    // factory are the host's.
    VHeapCount LibraryHeap()
    {
        VDirectorHost host(mRte);
        return HeapOf([&] { host.SetUp(*mpTopology, *mpProvider); }, [&] { host.TearDown(); });
    }

    VHeapCount HandWiredHeap()
    {
        VHandWiredHost host(mModule, *IDiagComManager::Instance(), mRte.GetQuernRte());
        return HeapOf([&] { host.SetUp(*mpTopology, *mpProvider); }, [&] { host.TearDown(); });
    }

private:
    // A host's own builder handed to the director, as the director's rows set up.
    class VDirectorHost
    {
    public:
        explicit VDirectorHost(VOstrelLibRTE& rte)
            : mBuilder(*IDiagComManager::Instance()), mTimerFactory(rte)
        {
            mBuilder.SetTimerFactory(mTimerFactory);
            mBuilder.SetRte(*rte.GetQuernRte());
        }

        void SetUp(IDiagnosticTopology& topology, IComParamProvider& provider)
        {
            mpNetwork = mDirector.BuildNetwork(topology, mBuilder);
            mpNetwork->SetComParamProvider(&provider);
            mpNetwork->GetBusSystemProxy()->Start();
        }

        void TearDown()
        {
            mpNetwork->GetBusSystemProxy()->Stop();
            mDirector.DestroyNetwork(mpNetwork, mBuilder);
        }

    private:
        HarwickManager::IDirector& mDirector = *HarwickManager::IDirector::Instance();
        HarwickManager::VKestStandardRteBuilder mBuilder;
        VTimerFactory mTimerFactory;
        HarwickManager::INetworkHandle* mpNetwork = nullptr;
    };

    EPath mPath;
    VSubnetComParamConfigColl mConfig;
    IComParamProvider* mpProvider;
    IDiagnosticTopology* mpTopology;
    VOstrelLibRTE mRte;
    VLeanComModule mModule;
};

void SetUpAndTearDown(benchmark::State& state, EPath path, unsigned ecuCount, unsigned groupCount)
{
    VBenchNetwork network(path, ecuCount, groupCount);
    const VHeapCount libraryHeap = network.LibraryHeap();
    const VHeapCount handWiredHeap = network.HandWiredHeap();
    const bool withTopology = path == EPath::eConstructor;
    VSamples library;
    VSamples handWired;
    VSamples topology;
    // The order turns with every iteration, so that neither side always runs on the other's
    // freshly freed heap.
    unsigned turn = 0;
    for (auto _ : state)
    {
        for (unsigned step = 0; step < 3; ++step)
            switch ((turn + step) % 3)
            {
            case 0:
                library.Take([&network] { network.ThroughLibrary(); });
                break;
            case 1:
                handWired.Take([&network] { network.ThroughHandWiredHost(); });
                break;
            default:
                if (withTopology)
                    topology.Take([&network] { network.TopologyOnly(); });
            }
        ++turn;
        state.SetIterationTime(library.mSeconds.back());
    }
    const double perEcu = 1e9 / ecuCount;
    const double libraryMedian = Median(library.mSeconds);
    const double handWiredMedian = Median(handWired.mSeconds);
    state.counters["lib_ns_per_ecu"] = libraryMedian * perEcu;
    state.counters["base_ns_per_ecu"] = handWiredMedian * perEcu;
    state.counters["ratio"] = libraryMedian / handWiredMedian;
    if (withTopology)
    {
        // The library's own share: what is left of each side once the topology's part is taken
        // away, so that building the topology no longer dilutes the ratio toward 1.
        const double topologyMedian = Median(topology.mSeconds);
        state.counters["topology_ns_per_ecu"] = topologyMedian * perEcu;
        state.counters["own_ratio"] =
            (libraryMedian - topologyMedian) / (handWiredMedian - topologyMedian);
    }
    const double runs = static_cast<double>(library.mSeconds.size()) * ecuCount;
    state.counters["lib_faults_per_ecu"] = static_cast<double>(library.mFaults) / runs;
    state.counters["base_faults_per_ecu"] = static_cast<double>(handWired.mFaults) / runs;
    state.counters["heap_bytes_per_ecu"] = static_cast<double>(libraryHeap.mLiveBytes) / ecuCount;
    state.counters["allocs_per_ecu"] = static_cast<double>(libraryHeap.mAllocations) / ecuCount;
    state.counters["base_heap_bytes_per_ecu"] =
        static_cast<double>(handWiredHeap.mLiveBytes) / ecuCount;
    state.counters["base_allocs_per_ecu"] =
        static_cast<double>(handWiredHeap.mAllocations) / ecuCount;
}

// The library alone in its process, set up and torn down again and again: what a test bench or an
// end-of-line station does. Tear-down may hand the heap back to the system, and the next set-up
// then faults it in again; the faults per ECU and run show whether it does.
void RepeatedSetUp(benchmark::State& state, unsigned ecuCount)
{
    VBenchNetwork network(EPath::eDirector, ecuCount, 0);
    network.ThroughLibrary(); // the first set-up of a process faults its heap in in any case
    VSamples library;
    for (auto _ : state)
    {
        library.Take([&network] { network.ThroughLibrary(); });
        state.SetIterationTime(library.mSeconds.back());
    }
    state.counters["lib_ns_per_ecu"] = Median(library.mSeconds) * 1e9 / ecuCount;
    state.counters["lib_faults_per_ecu"] =
        static_cast<double>(library.mFaults) /
        (static_cast<double>(library.mSeconds.size()) * ecuCount);
}

// About 200,000 ECUs set up per case and at least three set-ups, so that the whole run stays
// within half a minute.
benchmark::IterationCount IterationsFor(unsigned ecuCount)
{
    return std::max<benchmark::IterationCount>(3, 200000 / ecuCount);
}

void RegisterCases()
{
    const struct
    {
        EPath mPath;
        const char* mName;
    } paths[] = {{EPath::eDirector, "Director"}, {EPath::eConstructor, "Constructor"}};
    for (const auto& path : paths)
        for (unsigned groupCount : {0u, 4u})
            for (unsigned ecuCount : {10u, 100u, 1000u, 10000u, 100000u})
            {
                const std::string name = std::string(path.mName) +
                                         "/ecus:" + std::to_string(ecuCount) +
                                         "/groups:" + std::to_string(groupCount);
                benchmark::RegisterBenchmark(name.c_str(), SetUpAndTearDown, path.mPath, ecuCount,
                                             groupCount)
                    ->UseManualTime()
                    ->Iterations(IterationsFor(ecuCount))
                    ->Unit(benchmark::kMillisecond);
            }
    for (unsigned ecuCount : {1000u, 10000u, 100000u})
        benchmark::RegisterBenchmark(("Repeated/ecus:" + std::to_string(ecuCount)).c_str(),
                                     RepeatedSetUp, ecuCount)
            ->UseManualTime()
            ->Iterations(IterationsFor(ecuCount))
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    VLeanEnvironment environment;
    RegisterCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
