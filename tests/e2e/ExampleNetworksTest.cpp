// The example networks set up and torn down with the sample com modules and the standard
// diagnostic manager, through the library's entry class and through the director with the FlexRay
// builder: every resource made is given back exactly once, and every link of the configuration is
// made exactly once.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ComModuleReadout/IRecordingResource.h"
#include "ConfigFile/VConfigFile.h"
#include "CountingComponents.h"
#include "DiagCom/VDiagChannelFunc.h"
#include "DiagCom/VDiagChannelPhys.h"
#include "HarwickManager/DefaultNetworkConstructor.h"
#include "HarwickManager/IDirector.h"
#include "HarwickManager/KestStandardFlexRayBuilder.h"
#include "TestSeams.h"
#include "Topology/VHarwickConfigBuilder.h"
#include "Utility/VFatalException.h"

using namespace HarwickManager;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace
{

using VKeyPairs = std::vector<std::pair<std::string, std::string>>;

// Works on its own copy and keeps duplicates. Two lists compared after sorting are therefore equal
// only if each link occurs equally often in both, whatever the order in which the links were made.
VKeyPairs Sorted(VKeyPairs pairs)
{
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// Keeps the order of the parameters, so comparing two results also checks their sequence.
VKeyPairs PairsOf(const std::vector<VComParam>& comParams)
{
    VKeyPairs pairs;
    for (const VComParam& comParam : comParams)
        pairs.emplace_back(comParam.mName, comParam.mValue);
    return pairs;
}

// Reaches the recording side of a resource by a cast across its interfaces. This works because the
// counting decorators pass on the real pointer instead of a wrapper.
template <typename TReadout, typename TResource> const TReadout& Inspect(const TResource* pResource)
{
    const TReadout* pReadout = dynamic_cast<const TReadout*>(pResource);
    EXPECT_NE(nullptr, pReadout) << "not made by the sample components";
    return *pReadout;
}

void AddConfiguredLinks(const std::vector<VLinkDesc>& links, VKeyPairs& pairs)
{
    for (const VLinkDesc& link : links)
        pairs.emplace_back(link.mSource.mKey, link.mTarget.mKey);
}

// Collects the links of ECUs and functional groups in the same form as RecordedLinks, as pairs of
// source key and target key, so that the two can be compared directly.
VKeyPairs ConfiguredLinks(const VSubnetComParamConfigColl& config)
{
    VKeyPairs pairs;
    for (const VEcuDesc& ecu : config.mEcus)
        AddConfiguredLinks(ecu.mLinks, pairs);
    for (const VFuncGroupDesc& group : config.mFuncGroups)
        AddConfiguredLinks(group.mLinks, pairs);
    return Sorted(pairs);
}

template <typename TContainer> void AddRecordedLinks(TContainer& resources, VKeyPairs& pairs)
{
    for (unsigned index = 0; index < resources.Size(); ++index)
    {
        // Each transmitter or receiver records the links that start from it, so its own key is the
        // source and the recorded key the target.
        const auto& resource = Inspect<IRecordingLinkedResource>(resources.At(index));
        for (const VRecordedLink& link : resource.GetLinks())
            pairs.emplace_back(resource.GetResourceId().GetKey(), link.mKey);
    }
}

void AddChannelLinks(const VDiagChannel& channel, VKeyPairs& pairs)
{
    for (const ITransmitter* pTransmitter : channel.GetLinkedTransmitters())
        pairs.emplace_back(channel.GetResourceId().GetKey(),
                           pTransmitter->GetResourceId().GetKey());
}

// Walks the built network and gathers each link from the resource at its source: channels first,
// then the transmitters and receivers. A link missing on one side or made twice makes the sorted
// list differ from ConfiguredLinks.
VKeyPairs RecordedLinks(INetworkHandle& network)
{
    VKeyPairs pairs;
    IEcuHandleContainer& ecus = *network.GetEcuHandles();
    for (unsigned index = 0; index < ecus.Size(); ++index)
    {
        IEcuHandle& ecu = *ecus.At(index);
        const auto& channel = Inspect<VDiagChannelPhys>(ecu.GetDiagChannelPhys());
        AddChannelLinks(channel, pairs);
        for (const IReceiver* pReceiver : channel.GetLinkedReceivers())
            pairs.emplace_back(channel.GetResourceId().GetKey(),
                               pReceiver->GetResourceId().GetKey());
        AddRecordedLinks(*ecu.GetTransmitters(), pairs);
        AddRecordedLinks(*ecu.GetReceivers(), pairs);
    }
    IFuncGroupHandleContainer& groups = *network.GetFuncGroupHandles();
    for (unsigned index = 0; index < groups.Size(); ++index)
    {
        IFuncGroupHandle& group = *groups.At(index);
        // A functional channel contributes only links to transmitters, and a group has no
        // receivers to visit.
        AddChannelLinks(Inspect<VDiagChannelFunc>(group.GetDiagChannelFunc()), pairs);
        AddRecordedLinks(*group.GetTransmitters(), pairs);
    }
    return Sorted(pairs);
}

// Works out from the configuration how many resources a set-up has to make. An ECU with 2
// transmitters and 1 receiver adds 4, the extra one being its channel; a group with 1 transmitter
// adds 2. A timer factory is not included, so a test that expects one adds it itself.
unsigned ResourcesDescribed(const VSubnetComParamConfigColl& config)
{
    std::size_t count = 1; // the bus-system proxy
    for (const VEcuDesc& ecu : config.mEcus)
        count += 1 + ecu.mTransmitters.size() + ecu.mReceivers.size();
    for (const VFuncGroupDesc& group : config.mFuncGroups)
        count += 1 + group.mTransmitters.size();
    return static_cast<unsigned>(count);
}

// The sample com modules and the standard diagnostic manager, behind decorators that count what
// they make and what is given back.
class SampleComponentsTest : public testing::Test
{
protected:
    // The present module directory is copied into mPreviousDirectory before the body changes it.
    // The setting outlives a single test, so the destructor has to put it back.
    explicit SampleComponentsTest(const char* exampleFile)
        : mConfig(LoadConfigFile(std::string(HARWICK_EXAMPLE_DIRECTORY "/") + exampleFile)),
          mPreviousDirectory(GetComModuleDirectory())
    {
        SetComModuleDirectory(HARWICK_MODULE_DIRECTORY);
    }
    ~SampleComponentsTest() override { SetComModuleDirectory(mPreviousDirectory.c_str()); }

    // To be called after the tear-down, since a resource still in use counts as left behind. It
    // looks from three sides: the ledger, the manager's own count of live channels, and the log,
    // where a complaint about something never destroyed must not appear.
    void ExpectEverythingGivenBackOnce()
    {
        EXPECT_THAT(mLedger.Problems(), IsEmpty());
        EXPECT_EQ(0u, mManager.Manager().LiveChannelCount());
        for (const VLogRecord& record : mLog.Records())
            EXPECT_EQ(std::string::npos, record.mText.find("never destroyed")) << record.mText;
    }

    VSubnetComParamConfigColl mConfig;
    std::string mPreviousDirectory;
    // The order of these members matters. They are destroyed from the last to the first, so each
    // seam goes before the object it was given, and the loader and the manager go before the
    // ledger they refer to.
    VResourceLedger mLedger;
    VCountingComModuleLoader mLoader{mLedger};
    VScopedComModuleLoader mLoaderSeam{mLoader};
    VCountingDiagComManager mManager{mLedger};
    VScopedDiagComManager mManagerSeam{mManager};
    VRecordingLogSink mLog;
    VScopedLogSink mLogSeam{mLog};
};

class VehicleNetworkTest : public SampleComponentsTest
{
protected:
    VehicleNetworkTest() : SampleComponentsTest("vehicle.json") {}

    VOstrelLibRTE mRte;
};

// The library's fatal text says only which module; the loader's record before it says why.
TEST_F(VehicleNetworkTest, AModuleThatCannotBeLoadedIsNamedWithItsDirectoryBeforeTheFatalError)
{
    // Replaces the directory set by the fixture with the one of the example files, so that loading
    // the first module fails.
    SetComModuleDirectory(HARWICK_EXAMPLE_DIRECTORY);
    VDefaultNetworkConstructor constructor;

    EXPECT_THROW(constructor.InitializeCommunication(mConfig, mRte), VFatalException);
    // The tear-down is also run after a failed set-up; the closing check shows that it neither
    // leaks nor releases anything twice.
    constructor.DeinitializeCommunication();

    const std::vector<std::string> texts = mLog.Texts();
    const auto loaderRecord = std::find_if(
        texts.begin(), texts.end(),
        [](const std::string& text)
        { return text.rfind("Com module Quern050.dll could not be loaded from ", 0) == 0; });
    // Has to stop the test on failure, because the iterator is dereferenced in the lines below.
    ASSERT_NE(loaderRecord, texts.end());
    EXPECT_THAT(*loaderRecord, HasSubstr(GetComModuleDirectory()));
    // Looks at the very next record, so the reason and the fatal text must follow each other with
    // nothing logged between them.
    EXPECT_EQ(*std::next(loaderRecord), "Ex thrown: Quern module could not be loaded\n");
    ExpectEverythingGivenBackOnce();
}

TEST_F(VehicleNetworkTest, MakesEveryLinkOnceAndGivesEveryResourceBackOnce)
{
    VDefaultNetworkConstructor constructor;
    INetworkHandle& network = constructor.InitializeCommunication(mConfig, mRte);

    // Must be read while the network stands, because the links are asked from the live resources.
    EXPECT_EQ(ConfiguredLinks(mConfig), RecordedLinks(network));
    EXPECT_EQ(ResourcesDescribed(mConfig), mLedger.MadeCount());
    // Each file appears once and in load order, so a module shared by several resources has to be
    // loaded a single time.
    EXPECT_THAT(mLoader.LoadedFiles(), ElementsAre("Quern050.dll", "TolmachModule.dll"));

    constructor.DeinitializeCommunication();

    ExpectEverythingGivenBackOnce();
}

TEST_F(VehicleNetworkTest, ServesEveryEcuAndGroupWithItsChannelParametersAndMembers)
{
    VDefaultNetworkConstructor constructor;
    INetworkHandle& network = constructor.InitializeCommunication(mConfig, mRte);

    IEcuHandleContainer& ecus = *network.GetEcuHandles();
    // Equal sizes here, together with finding each configured key below, rule out both missing and
    // surplus ECUs. It is an ASSERT because the lookups make little sense otherwise.
    ASSERT_EQ(mConfig.mEcus.size(), ecus.Size());
    // Maps an ECU's key to the key of its physical channel. The group check needs it, since a
    // group lists its members by ECU while its channel lists physical channels.
    std::map<std::string, std::string> channelOfEcu;
    for (const VEcuDesc& ecuDesc : mConfig.mEcus)
    {
        IEcuHandle* pEcu = ecus.Find(ecuDesc.mId.mKey.c_str());
        ASSERT_NE(nullptr, pEcu) << ecuDesc.mId.mKey;
        const auto& channel = Inspect<VDiagChannelPhys>(pEcu->GetDiagChannelPhys());
        EXPECT_EQ(ecuDesc.mId.mKey, channel.GetEcuName());
        EXPECT_EQ(PairsOf(ecuDesc.mComParams), PairsOf(channel.GetComParams()));
        channelOfEcu[ecuDesc.mId.mKey] = ecuDesc.mDiagChannelPhys.mKey;
    }
    IFuncGroupHandleContainer& groups = *network.GetFuncGroupHandles();
    ASSERT_EQ(mConfig.mFuncGroups.size(), groups.Size());
    for (const VFuncGroupDesc& groupDesc : mConfig.mFuncGroups)
    {
        IFuncGroupHandle* pGroup = groups.Find(groupDesc.mId.mKey.c_str());
        ASSERT_NE(nullptr, pGroup) << groupDesc.mId.mKey;
        std::vector<std::string> expectedChannels;
        // Filled in the order of the configuration and compared unsorted, so the group's channel
        // must hold its members in that same order.
        for (const VResourceDesc& member : groupDesc.mEcus)
            expectedChannels.push_back(channelOfEcu[member.mKey]);
        std::vector<std::string> channels;
        for (const IDiagChannelPhys* pChannel :
             Inspect<VDiagChannelFunc>(pGroup->GetDiagChannelFunc()).GetDiagChannelsPhys())
            channels.push_back(pChannel->GetResourceId().GetKey());
        EXPECT_EQ(expectedChannels, channels) << groupDesc.mId.mKey;
    }

    constructor.DeinitializeCommunication();
}

TEST_F(VehicleNetworkTest, StartsTheProxyWithTheRteAndHandsOutProxyOrTimerFactoryByType)
{
    VDefaultNetworkConstructor constructor;
    INetworkHandle& network = constructor.InitializeCommunication(mConfig, mRte);

    const auto& proxy = Inspect<IRecordingBusSystemProxy>(network.GetBusSystemProxy());
    // The sequence is exact: the proxy must have its parameter provider before it is started, and
    // no further call may have been made on it so far.
    EXPECT_THAT(proxy.GetCalls(), ElementsAre("Initialize", "SetComParamProvider", "Start"));
    // The address reaches the proxy as text in its initialization parameters, so the expected
    // value is the pointer written as a decimal number.
    const std::string rteAddress =
        std::to_string(reinterpret_cast<std::uintptr_t>(mRte.GetQuernRte()));
    EXPECT_EQ((VKeyPairs{{"Key", mConfig.mBusSystem.mKey}, {"RteAddress", rteAddress}}),
              PairsOf(proxy.GetInitialization()));
    EXPECT_EQ(PairsOf(mConfig.mBusSystemComParams), PairsOf(proxy.GetComParams()));
    // The lock reached through the RTE must be the network's own, not a second one, or the two
    // sides would not exclude each other.
    EXPECT_EQ(network.GetNetworkLock(), mRte.GetNetworkLock());

    IEcuHandleContainer& ecus = *network.GetEcuHandles();
    for (unsigned ecuIndex = 0; ecuIndex < ecus.Size(); ++ecuIndex)
    {
        VReceiverContainer& receivers = *ecus.At(ecuIndex)->GetReceivers();
        VTransmitterContainer& transmitters = *ecus.At(ecuIndex)->GetTransmitters();
        // Transmitters and receivers are put in one list because the same rule holds for both.
        std::vector<const IRecordingLinkedResource*> resources;
        for (unsigned index = 0; index < transmitters.Size(); ++index)
            resources.push_back(&Inspect<IRecordingLinkedResource>(transmitters.At(index)));
        for (unsigned index = 0; index < receivers.Size(); ++index)
            resources.push_back(&Inspect<IRecordingLinkedResource>(receivers.At(index)));
        for (const IRecordingLinkedResource* pResource : resources)
        {
            const bool flexRayTp =
                std::string(pResource->GetResourceId().GetType()) == "AutosarFrTp";
            // Adds the resource's key to a failure message; without it a failure inside the loop
            // would not tell which resource is meant.
            SCOPED_TRACE(pResource->GetResourceId().GetKey());
            // The two are exclusive. A resource of type AutosarFrTp gets the timer factory and a
            // null proxy; one of a different type gets the proxy and a null timer factory.
            EXPECT_EQ(flexRayTp ? nullptr : network.GetBusSystemProxy(),
                      pResource->GetBusSystemProxy());
            EXPECT_EQ(flexRayTp ? network.GetTimerFactory() : nullptr,
                      pResource->GetTimerFactory());
        }
    }

    constructor.DeinitializeCommunication();
}

// The two texts are kept apart because mpName becomes part of the test's name, where the slashes
// and dashes of a path are not allowed.
struct VProblemFile
{
    const char* mpName;
    const char* mpFile;
};

void PrintTo(const VProblemFile& problemFile, std::ostream* pStream)
{
    *pStream << problemFile.mpFile;
}

// Each problem file fails inside the director's build, at a link or at a group's member.
class ProblemNetworkTest : public SampleComponentsTest,
                           public testing::WithParamInterface<VProblemFile>
{
protected:
    // GetParam can be used this early, even before the parameter base is constructed, because it
    // is static and the framework sets the value before it creates the fixture.
    ProblemNetworkTest() : SampleComponentsTest(GetParam().mpFile) {}

    VOstrelLibRTE mRte;
};

// The failed build itself gives everything back, before the tear-down unloads the modules.
TEST_P(ProblemNetworkTest, AFailedSetUpGivesBackEverythingItMadeOnce)
{
    {
        // The inner block ends the constructor's life before the final check, so whatever its
        // destructor does is covered as well.
        VDefaultNetworkConstructor constructor;
        EXPECT_THROW(constructor.InitializeCommunication(mConfig, mRte), VFatalException);
        // More than one resource made shows that the build got past its first one before it
        // failed; otherwise the check for leftovers would prove little.
        EXPECT_GT(mLedger.MadeCount(), 1u);
        // Checked before DeinitializeCommunication on purpose: after it, one could not tell
        // whether the build or the tear-down gave the resources back.
        EXPECT_THAT(mLedger.Problems(), IsEmpty());
        // The failed set-up must not leave the RTE pointing to the lock of a network that no
        // longer exists.
        EXPECT_EQ(nullptr, mRte.GetNetworkLock());
        constructor.DeinitializeCommunication();
    }

    ExpectEverythingGivenBackOnce();
}

INSTANTIATE_TEST_SUITE_P(
    Problems, ProblemNetworkTest,
    testing::Values(VProblemFile{"ChannelAsTarget", "problems/channel-as-target.json"},
                    VProblemFile{"ForeignLink", "problems/foreign-link.json"},
                    VProblemFile{"UnknownMember", "problems/unknown-member.json"},
                    VProblemFile{"UnservedType", "problems/unserved-type.json"}),
    [](const testing::TestParamInfo<VProblemFile>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

class FlexRayNetworkTest : public SampleComponentsTest
{
protected:
    FlexRayNetworkTest() : SampleComponentsTest("flexray.json") {}
};

// A host's own road: the FlexRay builder handed to the director.
TEST_F(FlexRayNetworkTest, TheDirectorWithTheFlexRayBuilderGivesEveryResourceBackOnce)
{
    {
        // The block makes the builder go out of scope before the final check, because its timer
        // factory is counted too and has to be back by then.
        VKestStandardFlexRayBuilder builder(*IDiagComManager::Instance(), "Workshop");
        IComParamProvider* pProvider = VHarwickConfigBuilder::CreateComParamProvider(mConfig);
        IDiagnosticTopology* pTopology = VHarwickConfigBuilder::CreateDiagTopology(
            mConfig, VHarwickConfigBuilder::ETopologyType(0));
        INetworkHandle* pNetwork = IDirector::Instance()->BuildNetwork(*pTopology, builder);
        // Here the host does by hand what the entry class does elsewhere: it hands over the
        // parameter provider first and then starts the proxy.
        pNetwork->SetComParamProvider(pProvider);
        pNetwork->GetBusSystemProxy()->Start();

        EXPECT_EQ(ConfiguredLinks(mConfig), RecordedLinks(*pNetwork));
        // The builder's own timer factory comes on top of what the configuration describes.
        EXPECT_EQ(ResourcesDescribed(mConfig) + 1, mLedger.MadeCount());
        const auto& proxy = Inspect<IRecordingBusSystemProxy>(pNetwork->GetBusSystemProxy());
        EXPECT_EQ((VKeyPairs{{"ApplName", "Workshop"}}), PairsOf(proxy.GetInitialization()));

        // The tear-down runs against the set-up: the proxy is stopped while the network still
        // exists, the network is destroyed next, and the topology and the provider it was built
        // with go last.
        pNetwork->GetBusSystemProxy()->Stop();
        IDirector::Instance()->DestroyNetwork(pNetwork, builder);
        // DestroyNetwork takes the pointer by reference and has to empty it, so the host is not
        // left with a stale address.
        EXPECT_EQ(nullptr, pNetwork);
        VHarwickConfigBuilder::Destroy(pTopology);
        VHarwickConfigBuilder::Destroy(pProvider);
    }

    ExpectEverythingGivenBackOnce();
    EXPECT_THAT(mLoader.LoadedFiles(), ElementsAre("SkerryModule050.dll", "TolmachModule.dll"));
}

} // namespace
