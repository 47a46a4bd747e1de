/*
 * Checks the DoIp builder against a mocked loader and module, so no real DLL is touched. A test
 * states the calls it expects on the loader, the module and the module's products, then drives the
 * builder; an InSequence block fixes the order where order matters. The load, load-failure and
 * lock checks are tables of lambdas that parameterised suites feed one entry at a time to shared
 * helpers. The behaviour expected throughout is that the module is loaded on first need, reused by
 * later operations and unloaded when the builder goes away, after its timer factory has been
 * returned.
 */
#include <string>
#include <vector>

#include "BuilderTestFixture.h"
#include "HarwickManager/BuilderVocabulary.h"
#include "Utility/VFatalException.h"

using namespace HarwickManager;
using testing::_;
using testing::DoAll;
using testing::ElementsAre;
using testing::InSequence;
using testing::IsEmpty;
using testing::IsNull;
using testing::Ref;
using testing::Return;
using testing::ReturnRef;
using testing::StrEq;
using testing::StrictMock;
using testing::Throw;

namespace
{

const char* const kModuleFile = "DoIpModule050.dll";

// Holds the expectations shared by the plain tests. The helpers set no order themselves; a caller
// that needs one opens an InSequence block around them.
class DoIpBuilderTest : public VBuilderTest<VDoIpBuilderKind>
{
protected:
    // WillOnce allows a single load, so a test that calls this once also proves that later
    // operations reuse the module instead of loading it again.
    void ExpectModuleLoaded()
    {
        EXPECT_CALL(mLoader, Load(StrEq(kModuleFile))).WillOnce(Return(&mProxyModule));
    }

    void ExpectProxyMade()
    {
        // The builder has to ask whether the module offers a proxy before it requests one; a false
        // answer ends the build, as AModuleOfferingNoProxyFailsAndStaysLoaded shows.
        EXPECT_CALL(mProxyModule, IsBusSystemProxyAvailable()).WillOnce(Return(true));
        EXPECT_CALL(mProxyModule, CreateBusSystemProxy(KeyIs("Gateway"), Ref(mNetwork)))
            .WillOnce(Return(&mNetworkProxy));
    }

    IBusSystemProxy* BuildProxy()
    {
        return Builder().BuildBusSystemProxy(VResourceId("Gateway", "BusSystem", ""), mNetwork);
    }
};

// Whichever operation comes first loads the one module; only the transmitter and receiver
// operations initialise it then.
const std::vector<VFamilyOperation> kDoIpFamily = {
    {"TimerFactory", kModuleFile, false,
     [](VBuilderScene& scene)
     {
         ITimerFactory* pFactory = &scene.mModuleTimerFactory;
         EXPECT_CALL(scene.mProxyModule, AreTimersAvailable()).WillOnce(Return(true));
         EXPECT_CALL(scene.mProxyModule, CreateTimerFactory()).WillOnce(Return(pFactory));
         // The operation below never gives the factory back. The builder does so itself when it is
         // destroyed, which is why the return is expected here along with the creation.
         EXPECT_CALL(scene.mProxyModule, DestroyTimerFactory(_));
     },
     [](VBuilderScene& scene)
     { EXPECT_EQ(&scene.mModuleTimerFactory, scene.Builder().GetTimerFactory()); }},
    {"BusSystemProxy", kModuleFile, false,
     [](VBuilderScene& scene)
     {
         EXPECT_CALL(scene.mProxyModule, IsBusSystemProxyAvailable()).WillOnce(Return(true));
         EXPECT_CALL(scene.mProxyModule,
                     CreateBusSystemProxy(KeyIs("Gateway"), Ref(scene.mNetwork)))
             .WillOnce(Return(&scene.mNetworkProxy));
         // Accepts whatever text the builder passes, because the exact string is checked by the
         // test that runs through the endpoints.
         EXPECT_CALL(scene.mNetworkProxy, Initialize(_));
     },
     [](VBuilderScene& scene)
     {
         EXPECT_EQ(&scene.mNetworkProxy,
                   scene.Builder().BuildBusSystemProxy(VResourceId("Gateway", "BusSystem", ""),
                                                       scene.mNetwork));
     }},
    {"DoIpTransmitter", kModuleFile, true,
     [](VBuilderScene& scene)
     {
         // The operation hands over only an id and mNetwork, yet the module must receive
         // mNetworkProxy and a null third argument. The true above marks an operation whose load
         // is followed by the module's Initialize.
         IBusSystemProxy* pProxy = &scene.mNetworkProxy;
         EXPECT_CALL(scene.mProxyModule,
                     CreateTransmitter(IdIs("Tx", "DoIp", ""), pProxy, IsNull()))
             .WillOnce(Return(&scene.mTransmitter));
     },
     [](VBuilderScene& scene)
     {
         EXPECT_EQ(&scene.mTransmitter,
                   scene.Builder().BuildTransmitter(VResourceId("Tx", "DoIp", ""), scene.mNetwork));
     }},
    {"DoIpReceiver", kModuleFile, true,
     [](VBuilderScene& scene)
     {
         IBusSystemProxy* pProxy = &scene.mNetworkProxy;
         // The role "Any" has to reach the module unchanged, together with the key and the type.
         EXPECT_CALL(scene.mProxyModule,
                     CreateReceiver(IdIs("Rx", "DoIp", "Any"), pProxy, IsNull()))
             .WillOnce(Return(&scene.mReceiver));
     },
     [](VBuilderScene& scene)
     {
         EXPECT_EQ(&scene.mReceiver,
                   scene.Builder().BuildReceiver(VResourceId("Rx", "DoIp", "Any"), scene.mNetwork));
     }},
};

// TEST_P needs a fixture that also carries its parameter, so the table-driven suites have classes
// of their own beside DoIpBuilderTest.
class DoIpBuilderFamilyTest : public VBuilderTest<VDoIpBuilderKind>,
                              public testing::WithParamInterface<VFamilyOperation>
{
};

TEST_P(DoIpBuilderFamilyTest, ComingFirstLoadsTheDoIpModuleThatTheOthersThenUse)
{
    // GetParam() is the operation that comes first, and the whole table goes along so that the
    // remaining operations can follow on the module already loaded.
    ExpectFirstLoadServesTheFamily(*this, GetParam(), kDoIpFamily);
}

INSTANTIATE_TEST_SUITE_P(DoIp, DoIpBuilderFamilyTest, testing::ValuesIn(kDoIpFamily),
                         CaseName<VFamilyOperation>);

class DoIpBuilderLoadFailureTest : public VBuilderTest<VDoIpBuilderKind>,
                                   public testing::WithParamInterface<VLoadFailure>
{
};

TEST_P(DoIpBuilderLoadFailureTest, FailsWithItsMessageAndLoadsAgainNextTime)
{
    ExpectLoadFailureRetried(*this, GetParam());
}

// The wording depends on the operation: the proxy and the timer factory report that the module
// could not be loaded, while the transmitter and the receiver report that a resource could not be
// created and add the load as the reason. The file asked for is the same in the four entries.
INSTANTIATE_TEST_SUITE_P(
    DoIp, DoIpBuilderLoadFailureTest,
    testing::Values(
        VLoadFailure{"BusSystemProxy", kModuleFile, "DoIpModule could not be loaded",
                     [](VBuilderScene& scene) {
                         scene.Builder().BuildBusSystemProxy(
                             VResourceId("Gateway", "BusSystem", ""), scene.mNetwork);
                     }},
        VLoadFailure{"TimerFactory", kModuleFile, "DoIpModule could not be loaded",
                     [](VBuilderScene& scene) { scene.Builder().GetTimerFactory(); }},
        VLoadFailure{"DoIpTransmitter", kModuleFile,
                     "Builder could not create resource - loading DoIpModule dll failed.",
                     [](VBuilderScene& scene) {
                         scene.Builder().BuildTransmitter(VResourceId("Tx", "DoIp", ""),
                                                          scene.mNetwork);
                     }},
        VLoadFailure{"DoIpReceiver", kModuleFile,
                     "Builder could not create resource - loading DoIpModule dll failed.",
                     [](VBuilderScene& scene) {
                         scene.Builder().BuildReceiver(VResourceId("Rx", "DoIp", ""),
                                                       scene.mNetwork);
                     }}),
    CaseName<VLoadFailure>);

TEST_F(DoIpBuilderTest, TheProxyIsToldGatewayFollowedByTheEndpointAsGivenOrNothing)
{
    // The builder puts "Gateway:" in front of the endpoint and changes nothing else, so the
    // brackets of an IPv6 endpoint survive. A null endpoint counts as an empty one: both give just
    // "Gateway:".
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"127.0.0.1:13400", "Gateway:127.0.0.1:13400"},
        {"[::1]:40000", "Gateway:[::1]:40000"},
        {"", "Gateway:"},
        {nullptr, "Gateway:"}};
    for (const auto& testCase : cases)
    {
        // The expected text serves as the trace because it is a real string in each row, whereas
        // the endpoint can be null.
        SCOPED_TRACE(testCase.second);
        // A builder per round, since the endpoint is a constructor argument. It is destroyed at
        // the end of the loop body, and that is when the module is unloaded, before the next round
        // sets its own expectations.
        VDoIpBuilder builder(mManager, testCase.first);
        {
            // Orders just the expectations created while this object lives. The inner braces end
            // it before the builder is used.
            InSequence sequence;
            ExpectModuleLoaded();
            ExpectProxyMade();
            EXPECT_CALL(mNetworkProxy, Initialize(StrEq(testCase.second)));
            EXPECT_CALL(mLoader, Unload(&mProxyModule));
        }

        EXPECT_EQ(&mNetworkProxy,
                  builder.BuildBusSystemProxy(VResourceId("Gateway", "BusSystem", ""), mNetwork));
    }
}

TEST_F(DoIpBuilderTest, AProxyWhoseInitializeThrowsIsDeinitializedDestroyedAndRethrown)
{
    // Matched by value, not with Ref, because the pointer variable passed to the module belongs to
    // the builder and the test has no access to it.
    IBusSystemProxy* pProxy = &mNetworkProxy;
    {
        InSequence sequence;
        ExpectModuleLoaded();
        ExpectProxyMade();
        // The code 7 is what the caller must see at the end. Before it gets there, the half-made
        // proxy is deinitialized and then returned to the module.
        EXPECT_CALL(mNetworkProxy, Initialize(_)).WillOnce(Throw(VModuleError{7}));
        EXPECT_CALL(mNetworkProxy, Deinitialize());
        EXPECT_CALL(mProxyModule, DestroyBusSystemProxy(pProxy));
        EXPECT_CALL(mLoader, Unload(&mProxyModule));
    }

    EXPECT_EQ(7, ModuleErrorOf([this] { BuildProxy(); }));
    // The failure travels by exception alone; nothing may be logged on the way.
    EXPECT_THAT(mLog.Texts(), IsEmpty());
    DestroyBuilder();
}

TEST_F(DoIpBuilderTest, AModuleOfferingNoProxyFailsAndStaysLoaded)
{
    ExpectModuleLoaded();
    // No CreateBusSystemProxy is expected: the false answer must stop the builder with a fatal
    // error. The single load and single unload show that this error does not make the builder
    // fetch the module again.
    EXPECT_CALL(mProxyModule, IsBusSystemProxyAvailable()).WillOnce(Return(false));
    EXPECT_CALL(mLoader, Unload(&mProxyModule));

    ExpectFatal([this] { BuildProxy(); }, "BusSystemProxy not available");
}

// The proxy, a transmitter and a receiver each go back to the module that made them, the proxy
// after its Deinitialize, and the module is unloaded last.
TEST_F(DoIpBuilderTest, WhatTheModuleMadeGoesBackToItInTheOrderGiven)
{
    // These were not built by the builder. It decides by the type in their resource id, here
    // "DoIp", that the module is to take them back.
    StrictMock<MockTransmitter> transmitter(VResourceId("Tx", "DoIp", ""));
    StrictMock<MockReceiver> receiver(VResourceId("Rx", "DoIp", ""));
    ITransmitter* pTransmitter = &transmitter;
    IReceiver* pReceiver = &receiver;
    // Still null while the expectations are set. That is harmless because Ref(pProxy) compares the
    // address of this variable, not its value, and so also proves that the caller's own pointer
    // reaches the module by reference.
    IBusSystemProxy* pProxy = nullptr;
    {
        InSequence sequence;
        ExpectModuleLoaded();
        ExpectProxyMade();
        EXPECT_CALL(mNetworkProxy, Initialize(_));
        // The id is read before the module is involved, since its type decides where the
        // transmitter goes.
        EXPECT_CALL(transmitter, GetResourceId());
        EXPECT_CALL(mProxyModule, DestroyTransmitter(Ref(pTransmitter)));
        EXPECT_CALL(receiver, GetResourceId());
        EXPECT_CALL(mProxyModule, DestroyReceiver(Ref(pReceiver)));
        EXPECT_CALL(mNetworkProxy, Deinitialize());
        EXPECT_CALL(mProxyModule, DestroyBusSystemProxy(Ref(pProxy)));
        EXPECT_CALL(mLoader, Unload(&mProxyModule));
    }

    // Has to come first, as it is what loads the module; a proxy destroyed with no module loaded
    // is merely reported.
    pProxy = BuildProxy();
    Builder().DestroyTransmitter(pTransmitter);
    Builder().DestroyReceiver(pReceiver);
    Builder().DestroyBusSystemProxy(pProxy);
    DestroyBuilder();
}

TEST_F(DoIpBuilderTest, TheTimerFactoryIsMadeOnceAndGivenBackBeforeTheModuleIsUnloaded)
{
    ITimerFactory* pFactory = &mModuleTimerFactory;
    {
        InSequence sequence;
        ExpectModuleLoaded();
        EXPECT_CALL(mProxyModule, AreTimersAvailable()).WillOnce(Return(true));
        // One creation must serve both GetTimerFactory calls below, so the second has to return
        // the pointer the builder kept.
        EXPECT_CALL(mProxyModule, CreateTimerFactory()).WillOnce(Return(pFactory));
        EXPECT_CALL(mProxyModule, DestroyTimerFactory(pFactory));
        EXPECT_CALL(mLoader, Unload(&mProxyModule));
    }

    EXPECT_EQ(pFactory, Builder().GetTimerFactory());
    EXPECT_EQ(pFactory, Builder().GetTimerFactory());
    DestroyBuilder();
}

TEST_F(DoIpBuilderTest, AModuleWithoutTimersFailsAndStaysLoaded)
{
    ExpectModuleLoaded();
    EXPECT_CALL(mProxyModule, AreTimersAvailable()).WillOnce(Return(false));
    EXPECT_CALL(mLoader, Unload(&mProxyModule));

    ExpectFatal([this] { Builder().GetTimerFactory(); }, "Timers not available");
}

// Near misses and the other builders' words are not served, and cost no load.
TEST_F(DoIpBuilderTest, TypesOtherThanDoIpYieldNullQuietly)
{
    // The list covers a difference in case ("Doip"), one letter too many ("DoIpX") and one too few
    // ("DoI"), so a prefix match or a match that ignores case would fail here.
    for (const char* type : {"IsoTp", "FrNw", "AutosarFrTp", "Doip", "DoIpX", "DoI", "Phys"})
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(nullptr, Builder().BuildTransmitter(VResourceId("Tx", type, ""), mNetwork));
        EXPECT_EQ(nullptr, Builder().BuildReceiver(VResourceId("Rx", type, ""), mNetwork));
    }
    EXPECT_THAT(mLog.Texts(), IsEmpty());
}

TEST_F(DoIpBuilderTest, EveryRowOfTheServedTypesTableForDoIpIsMadeByTheModule)
{
    // Stated once, ahead of the loop: the first transmitter loads and initialises the module, and
    // the receiver after it must find it ready.
    EXPECT_CALL(mLoader, Load(StrEq(kModuleFile))).WillOnce(Return(&mProxyModule));
    EXPECT_CALL(mProxyModule, Initialize());
    EXPECT_CALL(mLoader, Unload(&mProxyModule));
    int rows = 0;
    for (const Vocabulary::VServedType& served : Vocabulary::kServedTypes)
    {
        // The table also holds rows of other builders, which are skipped.
        if (!Vocabulary::IsWord(served.mpBuilder, Vocabulary::kDoIpBuilder))
            continue;
        ++rows;
        EXPECT_EQ(Vocabulary::eProxyModule, served.mMaker);
        const VResourceId id("Resource", served.mpType, "Any");
        // The proxy and the third argument are left open here because the family table already
        // pins them; what counts is that the row's type arrives intact.
        EXPECT_CALL(mProxyModule, CreateTransmitter(IdIs("Resource", served.mpType, "Any"), _, _))
            .WillOnce(Return(&mTransmitter));
        EXPECT_CALL(mProxyModule, CreateReceiver(IdIs("Resource", served.mpType, "Any"), _, _))
            .WillOnce(Return(&mReceiver));
        EXPECT_EQ(&mTransmitter, Builder().BuildTransmitter(id, mNetwork));
        EXPECT_EQ(&mReceiver, Builder().BuildReceiver(id, mNetwork));
    }
    // Without this count the test would pass even if no row matched and the loop body had checked
    // nothing.
    EXPECT_EQ(1, rows);
}

TEST_F(DoIpBuilderTest, DestroyingAnotherTypeReportsWrongTypeAndReleasesNothing)
{
    // "IsoTp" is not a type this builder serves, so the object must not reach the module.
    StrictMock<MockTransmitter> transmitter(VResourceId("Tx", "IsoTp", ""));
    ITransmitter* pTransmitter = &transmitter;
    EXPECT_CALL(transmitter, GetResourceId());

    Builder().DestroyTransmitter(pTransmitter);

    // The caller's pointer must be left as it was, neither nulled nor redirected, since nothing
    // has been released.
    EXPECT_EQ(&transmitter, pTransmitter);
    EXPECT_THAT(mLog.Texts(), ElementsAre("Wrong type\n", "false\n"));
    EXPECT_EQ(1u, mAssertions.Records().size());
}

TEST_F(DoIpBuilderTest, DestroyingNullDoesNothingAndAProxyOfAModuleNeverLoadedIsReported)
{
    ITransmitter* pTransmitter = nullptr;
    IReceiver* pReceiver = nullptr;
    IBusSystemProxy* pNoProxy = nullptr;
    Builder().DestroyTransmitter(pTransmitter);
    Builder().DestroyReceiver(pReceiver);
    Builder().DestroyBusSystemProxy(pNoProxy);
    EXPECT_THAT(mLog.Texts(), IsEmpty());

    // Being strict, this proxy fails the test on any call, Deinitialize included. With no module
    // loaded the builder must leave it untouched, log the problem and return without throwing.
    StrictMock<MockBusSystemProxy> proxy;
    IBusSystemProxy* pProxy = &proxy;
    Builder().DestroyBusSystemProxy(pProxy);
    EXPECT_THAT(mLog.Texts(), ElementsAre("DoIpModule not loaded\n", "pModule != NULL\n"));
}

TEST_F(DoIpBuilderTest, AChannelOfTheOtherTypeIsRefused)
{
    // Unlike a transmitter or receiver of a foreign type, which yields null, a channel whose id
    // names the other kind is a fatal error. Both directions are tried: "Func" as Phys, then
    // "Phys" as Func.
    ExpectFatal([this]
                { Builder().BuildDiagChannelPhys(VResourceId("Ecu", "Func", ""), mNetwork); },
                "Builder could not create resource.");
    ExpectFatal([this]
                { Builder().BuildDiagChannelFunc(VResourceId("Grp", "Phys", ""), mNetwork); },
                "Builder could not create resource.");
}

TEST_F(DoIpBuilderTest, ABuilderThatBuiltNothingLoadsAndUnloadsNothing)
{
    EXPECT_CALL(mLoader, Load(_)).Times(0);
    EXPECT_CALL(mLoader, Unload(_)).Times(0);

    DestroyBuilder();
}

class DoIpBuilderLockTest : public VBuilderTest<VDoIpBuilderKind>,
                            public testing::WithParamInterface<VLockCase>
{
};

TEST_P(DoIpBuilderLockTest, NotesTheBuilderLockAsItsOperationRequires)
{
    ExpectLockState(*this, GetParam());
}

// The bool is whether the builder's lock must be held at the moment it is noted. Building the
// proxy and getting the timer factory run without it; the other five cases run under it.
INSTANTIATE_TEST_SUITE_P(
    DoIp, DoIpBuilderLockTest,
    testing::Values(
        VLockCase{"BuildBusSystemProxyRunsUnlocked", false,
                  [](VBuilderScene& scene)
                  {
                      // The load is made to fail while the lock is noted, so the case needs no
                      // further module expectations; the exception that follows is caught by
                      // EXPECT_THROW.
                      scene.ExpectLoadFailingWhileNotingLock(kModuleFile);
                      EXPECT_THROW(scene.Builder().BuildBusSystemProxy(
                                       VResourceId("Gateway", "BusSystem", ""), scene.mNetwork),
                                   VFatalException);
                  }},
        VLockCase{"GetTimerFactoryRunsUnlocked", false,
                  [](VBuilderScene& scene)
                  {
                      scene.ExpectLoadFailingWhileNotingLock(kModuleFile);
                      EXPECT_THROW(scene.Builder().GetTimerFactory(), VFatalException);
                  }},
        VLockCase{"TransmitterIsBuiltLocked", true,
                  [](VBuilderScene& scene)
                  {
                      scene.ExpectLoadFailingWhileNotingLock(kModuleFile);
                      EXPECT_THROW(scene.Builder().BuildTransmitter(VResourceId("Tx", "DoIp", ""),
                                                                    scene.mNetwork),
                                   VFatalException);
                  }},
        VLockCase{"ReceiverIsBuiltLocked", true,
                  [](VBuilderScene& scene)
                  {
                      scene.ExpectLoadFailingWhileNotingLock(kModuleFile);
                      EXPECT_THROW(scene.Builder().BuildReceiver(VResourceId("Rx", "DoIp", ""),
                                                                 scene.mNetwork),
                                   VFatalException);
                  }},
        VLockCase{"ChannelIsBuiltLocked", true,
                  [](VBuilderScene& scene)
                  {
                      // A channel comes from the manager rather than the module, so the lock is
                      // noted in the manager's call. DoAll runs NoteLock first and takes its
                      // result from the last action, the null.
                      EXPECT_CALL(scene.mManager, CreateDiagChannelPhys(_, _))
                          .WillOnce(DoAll(scene.NoteLock(), Return(nullptr)));
                      scene.Builder().BuildDiagChannelPhys(VResourceId("Ecu", "Phys", ""),
                                                           scene.mNetwork);
                  }},
        VLockCase{"TransmitterIsDestroyedLocked", true,
                  [](VBuilderScene& scene)
                  {
                      // The type "Unknown" keeps the module out of it, leaving the id query as the
                      // moment to note the lock. The id is declared before the mock because
                      // ReturnRef hands out a reference to it.
                      const VResourceId id("Tx", "Unknown", "");
                      StrictMock<MockTransmitter> transmitter(id);
                      EXPECT_CALL(transmitter, GetResourceId())
                          .WillOnce(DoAll(scene.NoteLock(), ReturnRef(id)));
                      ITransmitter* pTransmitter = &transmitter;
                      scene.Builder().DestroyTransmitter(pTransmitter);
                  }},
        VLockCase{
            "ProxyIsDestroyedLocked", true,
            [](VBuilderScene& scene)
            {
                EXPECT_CALL(scene.mLoader, Load(_)).WillOnce(Return(&scene.mProxyModule));
                EXPECT_CALL(scene.mProxyModule, IsBusSystemProxyAvailable()).WillOnce(Return(true));
                EXPECT_CALL(scene.mProxyModule, CreateBusSystemProxy(_, _))
                    .WillOnce(Return(&scene.mNetworkProxy));
                EXPECT_CALL(scene.mNetworkProxy, Initialize(_));
                // Noted in Deinitialize, which here runs during the destroy call; the build before
                // it runs unlocked and would give the opposite answer.
                EXPECT_CALL(scene.mNetworkProxy, Deinitialize()).WillOnce(scene.NoteLock());
                EXPECT_CALL(scene.mProxyModule, DestroyBusSystemProxy(_));
                EXPECT_CALL(scene.mLoader, Unload(&scene.mProxyModule));
                IBusSystemProxy* pProxy = scene.Builder().BuildBusSystemProxy(
                    VResourceId("Gateway", "BusSystem", ""), scene.mNetwork);
                scene.Builder().DestroyBusSystemProxy(pProxy);
            }}),
    CaseName<VLockCase>);

} // namespace
