// Set-up and tear-down of synthetic networks through the library, against the hand-wired host in
// the same run. Each iteration times both, in alternating order; the counters are per ECU and the
// ratio is of the two medians. Memory is counted once per case, before the timed iterations.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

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
#include "Timing.h"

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

// One case's network: the configuration, and for the director the topology and provider made once.
class VBenchNetwork
{
public:
    VBenchNetwork(EPath path, unsigned ecuCount, unsigned groupCount)
        : mPath(path), mConfig(MakeSyntheticConfig(ecuCount, groupCount)),
          mpProvider(VHarwickConfigBuilder::CreateComParamProvider(mConfig)),
          mpTopology(VHarwickConfigBuilder::CreateDiagTopology(
              mConfig, VHarwickConfigBuilder::eDiagnosticTopology)),
          mHost(mModule, *IDiagComManager::Instance(), mRte.GetQuernRte())
    {
    }

    ~VBenchNetwork()
    {
        VHarwickConfigBuilder::Destroy(mpTopology);
        VHarwickConfigBuilder::Destroy(mpProvider);
    }

    VBenchNetwork(const VBenchNetwork&) = delete;
    VBenchNetwork& operator=(const VBenchNetwork&) = delete;

    void ThroughLibrary()
    {
        if (mPath == EPath::eConstructor)
        {
            HarwickManager::VDefaultNetworkConstructor constructor;
            constructor.InitializeCommunication(mConfig, mRte);
            constructor.DeinitializeCommunication();
            return;
        }
        HarwickManager::VKestStandardRteBuilder builder(*IDiagComManager::Instance());
        VTimerFactory timerFactory(mRte);
        builder.SetTimerFactory(timerFactory);
        builder.SetRte(*mRte.GetQuernRte());
        SetUpAndTearDown(builder, [] {});
    }

    void ThroughHandWiredHost()
    {
        if (mPath == EPath::eConstructor)
            mHost.SetUpFromConfig(mConfig);
        else
            mHost.SetUp(*mpTopology, *mpProvider);
        mHost.TearDown();
    }

    // The heap the library's objects hold while the network is up, and the allocations of one
    // set-up and tear-down; the builder and the timer factory are the host's.
    VHeapCount LibraryHeap()
    {
        HarwickManager::VKestStandardRteBuilder builder(*IDiagComManager::Instance());
        VTimerFactory timerFactory(mRte);
        builder.SetTimerFactory(timerFactory);
        builder.SetRte(*mRte.GetQuernRte());
        const VHeapCount before = CurrentHeapCount();
        VHeapCount whileUp = before;
        SetUpAndTearDown(builder, [&whileUp] { whileUp = CurrentHeapCount(); });
        const VHeapCount after = CurrentHeapCount();
        return VHeapCount{after.mAllocations - before.mAllocations,
                          whileUp.mLiveBytes - before.mLiveBytes};
    }

private:
    template <typename TWhileUp>
    void SetUpAndTearDown(HarwickManager::IBuilder& builder, TWhileUp whileUp)
    {
        HarwickManager::IDirector& director = *HarwickManager::IDirector::Instance();
        HarwickManager::INetworkHandle* pNetwork = director.BuildNetwork(*mpTopology, builder);
        pNetwork->SetComParamProvider(mpProvider);
        pNetwork->GetBusSystemProxy()->Start();
        whileUp();
        pNetwork->GetBusSystemProxy()->Stop();
        director.DestroyNetwork(pNetwork, builder);
    }

    EPath mPath;
    VSubnetComParamConfigColl mConfig;
    IComParamProvider* mpProvider;
    IDiagnosticTopology* mpTopology;
    VOstrelLibRTE mRte;
    VLeanComModule mModule;
    VHandWiredHost mHost;
};

void SetUpAndTearDown(benchmark::State& state, EPath path, unsigned ecuCount, unsigned groupCount)
{
    VBenchNetwork network(path, ecuCount, groupCount);
    const VHeapCount heap = network.LibraryHeap();
    std::vector<double> library;
    std::vector<double> handWired;
    bool libraryFirst = true;
    for (auto _ : state)
    {
        double librarySeconds = 0;
        double handWiredSeconds = 0;
        if (libraryFirst)
            librarySeconds = SecondsOf([&network] { network.ThroughLibrary(); });
        handWiredSeconds = SecondsOf([&network] { network.ThroughHandWiredHost(); });
        if (!libraryFirst)
            librarySeconds = SecondsOf([&network] { network.ThroughLibrary(); });
        libraryFirst = !libraryFirst;
        library.push_back(librarySeconds);
        handWired.push_back(handWiredSeconds);
        state.SetIterationTime(librarySeconds);
    }
    const double libraryMedian = Median(library);
    const double handWiredMedian = Median(handWired);
    state.counters["lib_ns_per_ecu"] = libraryMedian * 1e9 / ecuCount;
    state.counters["base_ns_per_ecu"] = handWiredMedian * 1e9 / ecuCount;
    state.counters["ratio"] = libraryMedian / handWiredMedian;
    state.counters["heap_bytes_per_ecu"] = static_cast<double>(heap.mLiveBytes) / ecuCount;
    state.counters["allocs_per_ecu"] = static_cast<double>(heap.mAllocations) / ecuCount;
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
