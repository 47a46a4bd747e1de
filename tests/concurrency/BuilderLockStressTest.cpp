// Several threads build and destroy channels, transmitters and receivers on one fresh builder at
// once, so that they also race for the first, lazy load of each module. The counting decorators
// behind the builder keep no lock of their own: the builder lock is all that serialises the calls
// into the loader, the modules and the manager, and ThreadSanitizer sees any call it misses.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ComModule/ComModuleLoaderControl.h"
#include "CountingComponents.h"
#include "HarwickManager/KestStandardFlexRayBuilder.h"
#include "HarwickManager/KestStandardRteBuilder.h"
#include "HarwickManager/NetworkHandle.h"
#include "TestSeams.h"

using namespace HarwickManager;
using testing::AnyOf;
using testing::IsEmpty;
using testing::StrEq;
using testing::UnorderedElementsAre;

namespace
{

constexpr int kThreadCount = 4;
constexpr int kRounds = 8;
constexpr int kBuildsPerThread = 20;

// What one builder serves: the transmitters and receivers of each of its two module families, and
// the two files either of which may win the race to load the proxy module's family.
struct VRteBuilderKind
{
    static std::unique_ptr<IBuilder> Make(IDiagComManager& manager)
    {
        return std::make_unique<VKestStandardRteBuilder>(manager);
    }
    static std::vector<VResourceId> Transmitters()
    {
        return {VResourceId("Tx", "IsoTp", ""), VResourceId("FrTpTx", "AutosarFrTp", "")};
    }
    static std::vector<VResourceId> Receivers()
    {
        return {VResourceId("Rx", "IsoTp", ""), VResourceId("Uudt", "Can", "Uudt"),
                VResourceId("FrTpRx", "AutosarFrTp", "")};
    }
    static constexpr const char* kProxyModuleFiles[] = {"Quern050.dll", "Quern040.dll"};
};

struct VFlexRayBuilderKind
{
    static std::unique_ptr<IBuilder> Make(IDiagComManager& manager)
    {
        return std::make_unique<VKestStandardFlexRayBuilder>(manager, "Stress");
    }
    static std::vector<VResourceId> Transmitters()
    {
        return {VResourceId("Tx", "FrNw", ""), VResourceId("FrTpTx", "AutosarFrTp", "")};
    }
    static std::vector<VResourceId> Receivers()
    {
        return {VResourceId("Rx", "FrNw", ""), VResourceId("FrTpRx", "AutosarFrTp", "")};
    }
    static constexpr const char* kProxyModuleFiles[] = {"SkerryModule050.dll", "SkerryModule.dll"};
};

// What one thread made.
struct VThreadResources
{
    std::vector<ITransmitter*> mTransmitters;
    std::vector<IReceiver*> mReceivers;
    std::vector<IDiagChannelPhys*> mPhysChannels;
    std::vector<IDiagChannelFunc*> mFuncChannels;
    int mNullCount = 0;
};

template <typename TResource>
void Keep(TResource* pResource, std::vector<TResource*>& kept, int& nullCount)
{
    if (!pResource)
        ++nullCount;
    kept.push_back(pResource);
}

template <typename TKind> class BuilderLockStressTest : public testing::Test
{
protected:
    // One thread's share: builds of every served kind, interleaved; then, once every thread has
    // built all of its share, so that no address is reused while the ledger counts, every destroy.
    static void BuildAndDestroy(IBuilder& builder, INetworkHandle& network, int thread,
                                const std::atomic<bool>& bStart, std::atomic<int>& builtCount,
                                VThreadResources& resources)
    {
        const std::string prefix = "T" + std::to_string(thread) + "_";
        while (!bStart.load())
            std::this_thread::yield();
        for (int build = 0; build < kBuildsPerThread; ++build)
        {
            for (const VResourceId& id : TKind::Transmitters())
                Keep(builder.BuildTransmitter(id, network), resources.mTransmitters,
                     resources.mNullCount);
            for (const VResourceId& id : TKind::Receivers())
                Keep(builder.BuildReceiver(id, network), resources.mReceivers,
                     resources.mNullCount);
            const std::string key = prefix + std::to_string(build);
            Keep(builder.BuildDiagChannelPhys(VResourceId(key.c_str(), "Phys", ""), network),
                 resources.mPhysChannels, resources.mNullCount);
            Keep(builder.BuildDiagChannelFunc(VResourceId(key.c_str(), "Func", ""), network),
                 resources.mFuncChannels, resources.mNullCount);
        }
        ++builtCount;
        while (builtCount.load() < kThreadCount)
            std::this_thread::yield();
        for (IDiagChannelFunc*& pChannel : resources.mFuncChannels)
            builder.DestroyDiagChannel(pChannel);
        for (ITransmitter*& pTransmitter : resources.mTransmitters)
            builder.DestroyTransmitter(pTransmitter);
        for (IReceiver*& pReceiver : resources.mReceivers)
            builder.DestroyReceiver(pReceiver);
        for (IDiagChannelPhys*& pChannel : resources.mPhysChannels)
            builder.DestroyDiagChannel(pChannel);
    }

    // One fresh builder shared by all threads, started together; the builder is destroyed, and its
    // modules unloaded, before anything is checked.
    void RunRound()
    {
        VResourceLedger ledger;
        VCountingComModuleLoader loader(ledger);
        VScopedComModuleLoader loaderSeam(loader);
        VCountingDiagComManager manager(ledger);
        std::vector<VThreadResources> resources(kThreadCount);
        {
            // No proxy is built, so that the proxy module's family is first loaded by a locked
            // operation.
            VNetworkHandle network;
            std::unique_ptr<IBuilder> pBuilder = TKind::Make(manager);
            std::atomic<bool> bStart(false);
            std::atomic<int> builtCount(0);
            std::vector<std::thread> threads;
            for (int thread = 0; thread < kThreadCount; ++thread)
                threads.emplace_back(&BuildAndDestroy, std::ref(*pBuilder), std::ref(network),
                                     thread, std::cref(bStart), std::ref(builtCount),
                                     std::ref(resources[thread]));
            bStart.store(true);
            for (std::thread& thread : threads)
                thread.join();
        }

        const unsigned resourcesPerBuild =
            static_cast<unsigned>(TKind::Transmitters().size() + TKind::Receivers().size() + 2);
        EXPECT_EQ(kThreadCount * kBuildsPerThread * resourcesPerBuild, ledger.MadeCount());
        EXPECT_THAT(ledger.Problems(), IsEmpty());
        EXPECT_EQ(0u, manager.Manager().LiveChannelCount());
        for (const VThreadResources& made : resources)
            EXPECT_EQ(0, made.mNullCount);
        EXPECT_THAT(loader.LoadedFiles(),
                    UnorderedElementsAre(AnyOf(StrEq(TKind::kProxyModuleFiles[0]),
                                               StrEq(TKind::kProxyModuleFiles[1])),
                                         StrEq("TolmachModule.dll")));
    }

    VScopedComModuleDirectory mModuleDirectory{HARWICK_MODULE_DIRECTORY};
    // A module reports here what is still alive when it is unloaded.
    VRecordingLogSink mLog;
    VScopedLogSink mLogSeam{mLog};
};

class BuilderKindNames
{
public:
    template <typename TKind> static std::string GetName(int)
    {
        return std::is_same<TKind, VRteBuilderKind>::value ? "RteBuilder" : "FlexRayBuilder";
    }
};

using BuilderKinds = testing::Types<VRteBuilderKind, VFlexRayBuilderKind>;
TYPED_TEST_SUITE(BuilderLockStressTest, BuilderKinds, BuilderKindNames);

TYPED_TEST(BuilderLockStressTest, ConcurrentBuildsAndDestroysLoadEachModuleOnceAndReleaseAllOnce)
{
    for (int round = 0; round < kRounds && !this->HasFailure(); ++round)
        this->RunRound();
    EXPECT_THAT(this->mLog.Texts(), IsEmpty());
}

} // namespace
