/*
 * Tests how VDefaultNetworkConstructor sets up and releases a network, with mocks in place of the
 * module loader, the communication module and the bus system proxy. The helpers of the fixture
 * state the expected calls, a test then runs InitializeCommunication() or
 * DeinitializeCommunication(), and the recorded log texts and the network handle are compared
 * afterwards. The mocks of loader, module and proxy are strict, so a call that no test announced
 * is a failure; several tests rely on this to show that something has not happened yet. Failures
 * are injected at successive steps to check what is released at once and what is kept until later.
 */
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HarwickManager/DefaultNetworkConstructor.h"
#include "Mocks.h"
#include "TestSeams.h"
#include "Utility/VFatalException.h"

using namespace HarwickManager;
using testing::_;
using testing::ElementsAre;
using testing::InSequence;
using testing::IsEmpty;
using testing::NiceMock;
using testing::NotNull;
using testing::Return;
using testing::StrictMock;
using testing::Throw;

namespace
{

// Log records end in a line break, while the message of an exception does not; Failed() and
// ExpectConstructionFailure() differ in the same way.
const char* const kStarted = "NetworkConstructor - initializing communication started ...\n";
const char* const kFinished = "... NetworkConstructor - initializing communication finished.\n";
const char* const kDeinitStarted =
    "NetworkConstructor - deinitializing communication started ...\n";
const char* const kDeinitFinished =
    "... NetworkConstructor - deinitializing communication finished.\n";
// The failure names its cause, in the record and in what() alike.
std::string Failed(const std::string& cause)
{
    return "Ex thrown: Network construction failed (cause: " + cause + ")\n";
}

// A network of the bus system alone, so that the compact transport-protocol module and its proxy
// are all that is made.
class DefaultNetworkConstructorTest : public testing::Test
{
protected:
    DefaultNetworkConstructorTest() { mConfig.mBusSystem = VResourceDesc{"CAN", "BusSystem", ""}; }
    // The constructor's destructor may throw; a throw here ends the test program.
    ~DefaultNetworkConstructorTest() noexcept override {}

    // The calls are bound to this order only if the caller has an InSequence object alive; the
    // helper makes none itself. The same holds for the helper below.
    void ExpectProxyBuilt()
    {
        EXPECT_CALL(mLoader, Load(testing::StrEq("Quern050.dll"))).WillOnce(Return(&mModule));
        EXPECT_CALL(mModule, IsBusSystemProxyAvailable()).WillOnce(Return(true));
        EXPECT_CALL(mModule, CreateBusSystemProxy(KeyIs("CAN"), _)).WillOnce(Return(&mProxy));
        EXPECT_CALL(mProxy, Initialize(testing::StrEq(ExpectedProxyText())));
    }

    // The proxy comes from the module, so it must be given back before the module is unloaded.
    void ExpectProxyReleasedAndModuleUnloaded()
    {
        EXPECT_CALL(mModule, DestroyBusSystemProxy(_));
        EXPECT_CALL(mLoader, Unload(&mModule));
    }

    // The proxy is initialized with the key of the bus system and the address of the runtime as a
    // decimal number: an address of 0x1000 would give "CAN,4096".
    std::string ExpectedProxyText()
    {
        return "CAN," + std::to_string(reinterpret_cast<std::uintptr_t>(mRte.GetQuernRte()));
    }

    // Accepts only VFatalException, and checks that both ways of reading its text give the same
    // cause. Another exception type passes through and fails the test.
    void ExpectConstructionFailure(const std::string& cause)
    {
        try
        {
            mConstructor.InitializeCommunication(mConfig, mRte);
            FAIL() << "InitializeCommunication did not throw";
        }
        catch (const VFatalException& exception)
        {
            const std::string expected = "Network construction failed (cause: " + cause + ")";
            EXPECT_EQ(expected, exception.GetMessage().c_str());
            EXPECT_EQ(expected, exception.what());
        }
    }

    StrictMock<MockComModuleLoader> mLoader;
    // Takes a reference to mLoader, so it has to be declared after it. The log seam below depends
    // on mLog in the same way.
    VScopedComModuleLoader mLoaderSeam{mLoader};
    StrictMock<MockComModule> mModule;
    StrictMock<MockBusSystemProxy> mProxy;
    VRecordingLogSink mLog;
    VScopedLogSink mLogSeam{mLog};
    VOstrelLibRTE mRte;
    VSubnetComParamConfigColl mConfig;
    // Declared last and therefore destroyed first, while the mocks, the seams and the runtime
    // still exist. Its destructor may still release a proxy or unload a module through them.
    VDefaultNetworkConstructor mConstructor;
};

TEST_F(DefaultNetworkConstructorTest, DeinitializingWithoutInitializingOnlyWritesItsTwoRecords)
{
    // No call on the loader, module or proxy is announced, so the strict mocks also show that none
    // of them is touched.
    mConstructor.DeinitializeCommunication();

    EXPECT_THAT(mLog.Texts(), ElementsAre(kDeinitStarted, kDeinitFinished));
    EXPECT_FALSE(mConstructor.IsInitialized());
    EXPECT_EQ(nullptr, mConstructor.GetNetworkHandle());
}

// A package's records must not carry the folder it was built in.
TEST_F(DefaultNetworkConstructorTest, RecordsNameTheirSourceFileRelativeToTheSourceTree)
{
    mConstructor.DeinitializeCommunication();

    // Without this check an empty log would skip the loop and pass.
    ASSERT_EQ(mLog.Records().size(), 2u);
    for (const VLogRecord& record : mLog.Records())
        EXPECT_EQ(record.mFile, "HarwickManager/DefaultNetworkConstructor.cpp");
}

TEST_F(DefaultNetworkConstructorTest, SetsUpStartsStopsAndReleasesInOrder)
{
    {
        // Orders the expectations made while it is alive. The block may end before the code under
        // test runs, because each expectation keeps its place in the sequence.
        InSequence sequence;
        ExpectProxyBuilt();
        EXPECT_CALL(mProxy, SetComParamProvider(NotNull()));
        EXPECT_CALL(mProxy, Start());
        EXPECT_CALL(mProxy, Stop());
        ExpectProxyReleasedAndModuleUnloaded();
    }
    EXPECT_EQ(nullptr, mConstructor.GetNetworkHandle());

    INetworkHandle& network = mConstructor.InitializeCommunication(mConfig, mRte);

    EXPECT_TRUE(mConstructor.IsInitialized());
    EXPECT_EQ(&network, mConstructor.GetNetworkHandle());
    EXPECT_EQ(&mProxy, network.GetBusSystemProxy());
    // The handle gives out the lock of the runtime, not one of its own.
    EXPECT_EQ(network.GetNetworkLock(), mRte.GetNetworkLock());
    EXPECT_THAT(mLog.Texts(), ElementsAre(kStarted, kFinished));
    for (const VLogRecord& record : mLog.Records())
        EXPECT_EQ(VLevelInfo, record.mLevel);

    mConstructor.DeinitializeCommunication();

    EXPECT_FALSE(mConstructor.IsInitialized());
    EXPECT_EQ(nullptr, mConstructor.GetNetworkHandle());
    EXPECT_THAT(mLog.Texts(), ElementsAre(kStarted, kFinished, kDeinitStarted, kDeinitFinished));
}

TEST_F(DefaultNetworkConstructorTest, FailureWhileTheTopologyIsMadeDestroysTheProviderMadeBefore)
{
    StrictMock<MockTopologyFactory> topologyFactory;
    // The factory and the provider are locals and are gone before mConstructor is. The expected
    // Destroy() therefore has to come from the failing call itself, not from the destructor later.
    VScopedTopologyFactory topologySeam(topologyFactory);
    NiceMock<MockComParamProvider> provider;
    {
        InSequence sequence;
        EXPECT_CALL(topologyFactory, CreateComParamProvider(_)).WillOnce(Return(&provider));
        EXPECT_CALL(topologyFactory, CreateDiagTopology(_, VHarwickConfigBuilder::ETopologyType(0)))
            .WillOnce(Throw(VFatalException("no topology")));
        // The typed matcher selects the overload of Destroy() that takes a provider. No other
        // overload is expected, as the topology was never made.
        EXPECT_CALL(topologyFactory, Destroy(testing::Matcher<IComParamProvider*>(&provider)));
    }

    ExpectConstructionFailure("no topology");

    EXPECT_THAT(mLog.Texts(),
                ElementsAre(kStarted, "Caught exception: no topology\n", Failed("no topology")));
    EXPECT_FALSE(mConstructor.IsInitialized());
    EXPECT_EQ(nullptr, mConstructor.GetNetworkHandle());
}

TEST_F(DefaultNetworkConstructorTest, ExceptionsOfOtherTypesPassThroughWithoutRecords)
{
    StrictMock<MockTopologyFactory> topologyFactory;
    VScopedTopologyFactory topologySeam(topologyFactory);
    EXPECT_CALL(topologyFactory, CreateComParamProvider(_))
        .WillOnce(Throw(std::runtime_error("out of memory")));

    // Only VFatalException is turned into a construction failure. This one arrives with its own
    // type, and the log ends after the record of the start.
    EXPECT_THROW(mConstructor.InitializeCommunication(mConfig, mRte), std::runtime_error);

    EXPECT_THAT(mLog.Texts(), ElementsAre(kStarted));
}

TEST_F(DefaultNetworkConstructorTest, AnExceptionOfAnotherTypeStillDestroysWhatTheTopologyMade)
{
    StrictMock<MockTopologyFactory> topologyFactory;
    VScopedTopologyFactory topologySeam(topologyFactory);
    NiceMock<MockComParamProvider> provider;
    {
        InSequence sequence;
        EXPECT_CALL(topologyFactory, CreateComParamProvider(_)).WillOnce(Return(&provider));
        EXPECT_CALL(topologyFactory, CreateDiagTopology(_, _))
            .WillOnce(Throw(std::runtime_error("out of memory")));
        // The release does not depend on the type of the exception, although the records do.
        EXPECT_CALL(topologyFactory, Destroy(testing::Matcher<IComParamProvider*>(&provider)));
    }

    EXPECT_THROW(mConstructor.InitializeCommunication(mConfig, mRte), std::runtime_error);

    EXPECT_THAT(mLog.Texts(), ElementsAre(kStarted));
}

TEST_F(DefaultNetworkConstructorTest, FailureInBuildNetworkKeepsTheBuilderUntilDeinitialize)
{
    EXPECT_CALL(mLoader, Load(testing::StrEq("Quern050.dll"))).WillOnce(Return(&mModule));
    // CreateBusSystemProxy() is not announced, so asking an unavailable module for a proxy would
    // fail the test.
    EXPECT_CALL(mModule, IsBusSystemProxyAvailable()).WillOnce(Return(false));
    // The director gives back the network it had begun; its null proxy reaches no module.
    ExpectConstructionFailure("BusSystemProxy not available");
    EXPECT_THAT(mLog.Texts(), ElementsAre(kStarted, "Ex thrown: BusSystemProxy not available\n",
                                          "Caught exception: BusSystemProxy not available\n",
                                          Failed("BusSystemProxy not available")));
    EXPECT_EQ(nullptr, mConstructor.GetNetworkHandle());
    // Confirms the load and clears it before a new expectation is set. An unload up to this point
    // would have been an unexpected call, which shows that the failure alone keeps the module
    // loaded.
    testing::Mock::VerifyAndClearExpectations(&mLoader);

    EXPECT_CALL(mLoader, Unload(&mModule));
    mConstructor.DeinitializeCommunication();
}

// The parameter chooses the step that throws: true for Start(), false for SetComParamProvider().
class FailingNetworkStepTest : public DefaultNetworkConstructorTest,
                               public testing::WithParamInterface<bool>
{
};

TEST_P(FailingNetworkStepTest, DestroysTheStoredNetworkThroughTheDirectorBeforeFailing)
{
    const bool failInStart = GetParam();
    {
        InSequence sequence;
        ExpectProxyBuilt();
        // Stop() is announced in neither branch, so a proxy whose start failed or never came must
        // be destroyed without being stopped.
        if (failInStart)
        {
            EXPECT_CALL(mProxy, SetComParamProvider(_));
            EXPECT_CALL(mProxy, Start()).WillOnce(Throw(VFatalException("proxy says no")));
        }
        else
        {
            EXPECT_CALL(mProxy, SetComParamProvider(_))
                .WillOnce(Throw(VFatalException("proxy says no")));
        }
        EXPECT_CALL(mModule, DestroyBusSystemProxy(_));
    }

    ExpectConstructionFailure("proxy says no");

    EXPECT_THAT(mLog.Texts(), ElementsAre(kStarted, "Caught exception: proxy says no\n",
                                          Failed("proxy says no")));
    EXPECT_EQ(nullptr, mConstructor.GetNetworkHandle());
    EXPECT_FALSE(mConstructor.IsInitialized());
    // Checks here that the proxy was destroyed during the failure. Otherwise a release by the
    // destructor of mConstructor would satisfy the expectation too.
    testing::Mock::VerifyAndClearExpectations(&mModule);
    // Met only after the test body, when the fixture destroys mConstructor. An earlier unload
    // would have been an unexpected call.
    EXPECT_CALL(mLoader, Unload(&mModule));
}

// The returned word becomes the end of the test's name, so a failing run shows the step instead of
// 0 or 1.
INSTANTIATE_TEST_SUITE_P(SetComParamProviderOrStart, FailingNetworkStepTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& paramInfo)
                         { return paramInfo.param ? "Start" : "SetComParamProvider"; });

TEST_F(DefaultNetworkConstructorTest, DestroyingAnInitialisedObjectReleasesWithoutRecords)
{
    // A separate object on the heap, so that its destruction happens within the test and the log
    // can be read afterwards.
    auto pConstructor = std::make_unique<VDefaultNetworkConstructor>();
    {
        InSequence sequence;
        ExpectProxyBuilt();
        EXPECT_CALL(mProxy, SetComParamProvider(_));
        EXPECT_CALL(mProxy, Start());
        EXPECT_CALL(mProxy, Stop());
        ExpectProxyReleasedAndModuleUnloaded();
    }
    pConstructor->InitializeCommunication(mConfig, mRte);
    // Taken after the initialization, whose own two records must not count.
    const std::size_t recordsBefore = mLog.Records().size();

    pConstructor.reset();

    EXPECT_EQ(recordsBefore, mLog.Records().size());
}

} // namespace
